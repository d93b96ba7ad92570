#pragma once
#include <vector>

#include "common/Vec3.h"
#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"

namespace engine::physics {
class SpringJoint;
}
namespace engine::render {
class LineRenderer;
}

namespace game::combat {

// A self-contained rope shot from its own object along a direction and tied to what it
// hits (the grappler is the player's hook; nothing in the game drives this one yet).
class Grappling final : public engine::core::Behaviour {
public:
    using Vec3 = common::Vec3;

    static inline Grappling* Instance = nullptr;

    engine::core::Ref<engine::render::LineRenderer> lr;
    engine::core::LayerMask whatIsSickoMode;
    engine::core::Ref<engine::core::Transform> connectedTransform;  // what the rope is tied to
    engine::core::Ref<engine::physics::SpringJoint> joint;
    Vec3 offsetPoint, endPoint, ropeVel, desiredPos;
    float offsetMultiplier = 0, offsetVel = 0;
    bool readyToUse = true;

    // Shoots the rope along `attackDirection` (a direction), once until StopUse.
    void Use(Vec3 attackDirection);
    void StopUse();
    void ClearLine();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShootRope(Vec3 dir);
    std::vector<Vec3> rope_;
};

}  // namespace game::combat
