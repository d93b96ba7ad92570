/*
 * Builds the spring that holds a body to a grapple anchor and draws the rope to it.
 * DrawGrappleRope first eases the rope's end toward the anchor and its wobble toward zero, then
 * lays out the points in the caller's scratch buffer and hands them to the line renderer. As the
 * wobble dies out, the rope becomes straight.
 */
#include "game/core/GrappleRope.h"

#include <cmath>
#include <numbers>

#include "common/Mathf.h"
#include "engine/core/GameObject.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/LineRenderer.h"

namespace game::core {

using common::Vec3;

engine::physics::SpringJoint& AttachGrappleSpring(engine::core::GameObject& body, Vec3 anchor) {
    auto& spring = body.AddComponent<engine::physics::SpringJoint>();
    spring.autoConfigureConnectedAnchor = false;
    spring.connectedAnchor = anchor;
    const Vec3 offset = anchor - body.transform().position();
    const float h = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    // With h at 10 the spring is slack between 2.5 and 8. The body starts farther off than the
    // maximum, so it is pulled in at once.
    spring.maxDistance = 0.8f * h;
    spring.minDistance = 0.25f * h;
    spring.spring = 4.5f;
    spring.damper = 7;
    spring.massScale = 4.5f;
    return spring;
}

void DrawGrappleRope(engine::render::LineRenderer& lr, Vec3 tip, Vec3 anchor, GrappleRopeState rope, int positions,
                     float dt, std::vector<Vec3>& scratch) {
    rope.endPoint = common::Lerp(rope.endPoint, anchor, dt * 15);
    rope.offsetMultiplier = common::SmoothDamp(rope.offsetMultiplier, 0.0f, rope.offsetVel, 0.1f, dt);
    const Vec3 s = tip;
    const Vec3 e = rope.endPoint;
    const int n = positions;
    // A line needs two points; with fewer, the renderer keeps its last positions.
    if (n < 2) return;
    const float length = common::distance(e, s);
    const Vec3 u = (e - s).normalized();
    scratch.assign(static_cast<size_t>(n), s);
    // Both ends are now fixed, and the loop fills only the points between them; with n at 2 it
    // does not run.
    scratch.back() = e;
    const float m = rope.offsetMultiplier;
    const float wave = std::cos(m * 90.0f * common::Deg2Rad);
    for (int j = 1; j <= n - 2; ++j) {
        const float along = static_cast<float>(j) / static_cast<float>(n);
        const float f = m * along;
        const Vec3 base = s + (e - s) / static_cast<float>(n) * static_cast<float>(j);
        const float w = wave * 2 * f * (std::sin(length * f) - 0.5f);
        // This vector is at right angles to the rope within the XY plane.
        const Vec3 sideways = Vec3{-u.y, u.x, 0} * w;
        // The sag is deepest halfway, where the sine is 1: a multiplier of 2 lowers that point by
        // 2 units.
        const Vec3 sag = Vec3::down() * (std::sin(std::numbers::pi_v<float> * along) * m);
        scratch[static_cast<size_t>(j)] = base + sideways + sag;
    }
    lr.SetPositions(scratch);
}

}  // namespace game::core
