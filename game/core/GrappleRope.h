#pragma once
#include <vector>

#include "common/Vec3.h"

namespace engine::core {
class GameObject;
}
namespace engine::physics {
class SpringJoint;
}
namespace engine::render {
class LineRenderer;
}

namespace game::core {

// The grappling rope, shared by every grapple the game has (the hook gun and the
// classic controller's own), so that they pull and look alike.

// Ties `body` to the world point `anchor` with the grapple's spring: stiff enough to
// swing on, slack between a quarter and eight tenths of the distance measured across X
// and Y only (a point level with the body but far along Z gives a short rope).
engine::physics::SpringJoint& AttachGrappleSpring(engine::core::GameObject& body, common::Vec3 anchor);

// The drawn rope while attached: `positions` points from `tip` to `endPoint`, which
// flies out to `anchor`; a sideways wave and a sag of strength `offsetMultiplier` (2 at
// the throw) die out within a tenth of a second. `scratch` keeps the points between
// frames.
struct GrappleRopeState {
    common::Vec3& endPoint;
    float& offsetMultiplier;
    float& offsetVel;
};
void DrawGrappleRope(engine::render::LineRenderer& lr, common::Vec3 tip, common::Vec3 anchor, GrappleRopeState rope,
                     int positions, float dt, std::vector<common::Vec3>& scratch);

}  // namespace game::core
