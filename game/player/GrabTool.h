#pragma once
#include "common/Vec3.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/core/IGrabTool.h"

namespace engine::physics {
class Rigidbody;
class SpringJoint;
}  // namespace engine::physics
namespace engine::render {
class LineRenderer;
}

namespace game::player {

class PlayerBody;

// The grab tool on the player object: while "Fire1" is held with an empty hand it pulls
// the first loose body within 8 units of the camera ray (`whatIsGrabbable` of the
// player) toward a point 5.5 units ahead on a spring, and draws a line that tapers from
// nothing at the body to a width that grows with its speed at the hand. Idle → holding
// on a grab; back to idle on release (the joint and line go with it).
class GrabTool final : public engine::core::Behaviour, public game::core::IGrabTool {
public:
    using Vec3 = common::Vec3;

    static constexpr float kReach = 8;
    static constexpr float kHoldDistance = 5.5f;

    engine::core::Ref<engine::physics::Rigidbody> objectGrabbing;
    engine::core::Ref<engine::physics::SpringJoint> grabJoint;
    engine::core::Ref<engine::render::LineRenderer> grabLr;
    Vec3 myGrabPoint;
    Vec3 myHandPoint;
    Vec3 previousLookdir;
    Vec3 grabPoint;

    void GrabObject() override;
    void StopGrab() override;
    bool IsGrabbing() const override { return static_cast<bool>(objectGrabbing); }
    void DrawGrabbing() override;

    void Awake() override;

private:
    void StartGrab();
    void HoldGrab();
    PlayerBody* player_ = nullptr;
};

}  // namespace game::player
