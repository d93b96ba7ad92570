/*
 * Takes an enemy's limbs out of physics at start and puts them back at death. MakeStatic fills
 * arrays indexed like the limb list, and MakeRagdoll later has AddRigid rebuild each limb from
 * them. MakeStatic must therefore run first, because AddRigid indexes those arrays unchecked. Kill
 * serves callers that hold just the enemy's root object.
 */
#include "engine/core/FieldCodecs.h"
#include "game/world/RagdollController.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameFloor.h"
#include "game/world/Object.h"

namespace game::world {

using engine::physics::CharacterJoint;
using engine::physics::Rigidbody;

// For limbs 1 to 10 the result is lower than the index itself, so a parent comes before its child
// in the list.
int RagdollController::FindConnectedBody(int i) {
    switch (i) {
        case 2: return 1;
        case 4: return 3;
        case 7: return 6;
        case 9: return 8;
        case 10: return 5;
        default: return 0;  // 1, 3, 5, 6, 8 and any other index hang on the root limb
    }
}

// Does nothing when the root has neither a killable nor this component.
void RagdollController::Kill(engine::core::GameObject& root, Vec3 force, Vec3 gunDrop) {
    if (game::core::IKillable* killable = game::core::FindKillable(root)) killable->Kill(force, gunDrop);
    else if (auto* ragdoll = root.GetComponent<RagdollController>()) ragdoll->MakeRagdoll(force);
}

void RagdollController::MakeStatic() {
    const size_t n = limbs.size();
    std::vector<Rigidbody*> bodies(n, nullptr);
    // Sized to the limb list up front, so an empty entry or a limb without a body keeps a zero and
    // the later indexes still line up.
    c.assign(n, {});
    mass.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        engine::core::GameObject* limb = limbs[i].get();
        if (!limb) continue;
        bodies[i] = limb->GetComponent<Rigidbody>();
        if (bodies[i]) mass[i] = bodies[i]->mass();
        c[i] = limb->GetComponent<CharacterJoint>();
    }
    axis.assign(n, {});
    anchor.assign(n, {});
    swingAxis.assign(n, {});
    // Joints go first: none may outlive the body it holds on to.
    for (size_t i = 0; i < n; ++i) {
        CharacterJoint* joint = c[i].get();
        if (!joint) continue;
        axis[i] = joint->axis;
        anchor[i] = joint->anchor;
        swingAxis[i] = joint->swingAxis;
        world().DestroyImmediate(*joint);
    }
    for (Rigidbody* rb : bodies)
        if (rb) world().DestroyImmediate(*rb);
}

void RagdollController::MakeRagdoll(Vec3 dir) {
    // The flag is set before the limbs are rebuilt; a second pass would add another body and joint
    // to each.
    if (isRagdoll) return;
    engine::core::GameObject& self = gameObject();
    for (engine::core::Component* comp : self.GetComponents<engine::core::Component>())
        if (comp->type() && (comp->type()->name == "NavTest" || comp->type()->name == "NavMeshAgent"))
            world().DestroyImmediate(*comp);
    isRagdoll = true;
    if (auto* rb = self.GetComponent<Rigidbody>()) world().DestroyImmediate(*rb);
    if (auto* animator = self.GetComponentInChildren<engine::anim::Animator>()) animator->SetEnabled(false);
    const auto objectLayer = world().project().LayerIndex("Object");
    // Ascending order matters: limb 2's joint looks up the body of limb 1, which must exist by
    // then.
    for (int i = 0; i < static_cast<int>(limbs.size()); ++i) {
        engine::core::GameObject* limb = limbs[static_cast<size_t>(i)].get();
        if (!limb) continue;
        AddRigid(i, dir);
        // A project without that layer leaves the limb on the layer it had.
        if (objectLayer) limb->SetLayer(*objectLayer);
        limb->AddComponent<game::world::Object>();
    }
    // Raised last, so listeners find the ragdoll fully built.
    game::core::GameFloor::Of(world()).enemyKilled.Raise(self);
}

// The entry must not be empty, since it is dereferenced here; MakeRagdoll skips empty ones.
void RagdollController::AddRigid(int i, Vec3 dir) {
    engine::core::GameObject& limb = *limbs[static_cast<size_t>(i)].get();
    auto& rb = limb.AddComponent<Rigidbody>();
    rb.SetMass(mass[static_cast<size_t>(i)]);
    rb.interpolation = engine::physics::RigidbodyInterpolation::Interpolate;
    rb.AddForce(dir);
    // The root limb has no parent to hang on, so it gets a body and no joint.
    if (i == 0) return;
    auto& joint = limb.AddComponent<CharacterJoint>();
    joint.autoConfigureConnectedAnchor = true;
    if (engine::core::GameObject* to = limbs[static_cast<size_t>(FindConnectedBody(i))].get())
        joint.connectedBody = to->GetComponent<Rigidbody>();
    joint.axis = axis[static_cast<size_t>(i)];
    joint.anchor = anchor[static_cast<size_t>(i)];
    joint.swingAxis = swingAxis[static_cast<size_t>(i)];
}

KINETIC_TYPE(RagdollController, engine::core::Behaviour) {
    t.field("c", &RagdollController::c);
    t.field("axis", &RagdollController::axis);
    t.field("anchor", &RagdollController::anchor);
    t.field("swingAxis", &RagdollController::swingAxis);
    t.field("hips", &RagdollController::hips);
    t.field("mass", &RagdollController::mass);
    t.field("limbs", &RagdollController::limbs);
    t.field("isRagdoll", &RagdollController::isRagdoll);
    t.field("leftArm", &RagdollController::leftArm);
    t.field("rightArm", &RagdollController::rightArm);
    t.field("head", &RagdollController::head);
    t.field("hand", &RagdollController::hand);
    t.field("hand2", &RagdollController::hand2);
}

}  // namespace game::world
