#pragma once
#include <vector>

#include "common/Vec3.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::core {
class GameObject;
}
namespace engine::physics {
class CharacterJoint;
}

namespace game::world {

// The ragdoll switch on an enemy's root. The enemy is authored as a full ragdoll: each
// limb has a body and every limb but the root limb a character joint. Before the first
// frame the switch records the masses and the joint axes and removes joints and bodies,
// so the living enemy is animated and walked without physics on its limbs. MakeRagdoll
// rebuilds them from the record (joint hierarchy fixed by FindConnectedBody), pushes
// every limb, and turns the limbs into lethal props on layer "Object". One-way.
//
// The limb list has 11 entries in this order: root limb 0; chains 1→2 and 3→4 from the
// root; limb 5 from the root carrying limb 10; chains 6→7 and 8→9 from the root.
class RagdollController final : public engine::core::Behaviour {
public:
    using Vec3 = common::Vec3;
    template <class T>
    using Ref = engine::core::Ref<T>;

    std::vector<Ref<engine::physics::CharacterJoint>> c;  // the joints found at start (removed)
    std::vector<Vec3> axis;       // per limb: the recorded joint axis (zero without a joint)
    std::vector<Vec3> anchor;     // per limb: the recorded joint anchor
    std::vector<Vec3> swingAxis;  // per limb: the recorded swing axis
    Ref<engine::core::GameObject> hips;       // not read here
    std::vector<float> mass;                  // per limb: the authored body mass
    std::vector<Ref<engine::core::GameObject>> limbs;  // limb 0 is the root limb
    bool isRagdoll = false;
    Ref<engine::core::GameObject> leftArm, rightArm, head, hand, hand2;  // not read here

    // The limb whose body limb `i`'s joint connects to.
    static int FindConnectedBody(int i);

    bool IsRagdoll() const { return isRagdoll; }
    // Switches to ragdoll with `dir` as a force on every limb (once; later calls do
    // nothing). Removes the agent, the "NavTest" walker, the root's body, and stops the
    // animation; announces the kill on the game floor.
    void MakeRagdoll(Vec3 dir);

    // The kill protocol on an enemy's `root`: through its killable (the ragdoll switch,
    // then the gun drops with `gunDrop`) when it has one, else the ragdoll switch alone.
    static void Kill(engine::core::GameObject& root, Vec3 force, Vec3 gunDrop);

    void Start() override { MakeStatic(); }

private:
    void MakeStatic();
    void AddRigid(int i, Vec3 dir);
};

}  // namespace game::world
