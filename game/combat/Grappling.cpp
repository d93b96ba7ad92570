/*
 * Shoots a rope from its own object, joins it with a spring to the first hit within 10 units that
 * is not on the player layer, and draws it each frame. Use hands the direction to ShootRope, which
 * fills in the joint, the target and the starting wave that Update then animates. Clearing
 * `connectedTransform` in StopUse stops the drawing, while ClearLine empties the line itself.
 */
#include "game/combat/Grappling.h"

#include <cmath>
#include <numbers>

#include "common/Mathf.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/LineRenderer.h"

namespace game::combat {

using common::Vec3;

void Grappling::Start() {
    Instance = this;
    lr = gameObject().GetComponentInChildren<engine::render::LineRenderer>(true);
}

void Grappling::OnDestroy() {
    // Clears the shared pointer only if it is still this object's, so a later instance stays
    // registered.
    if (Instance == this) Instance = nullptr;
}

void Grappling::Use(Vec3 attackDirection) {
    if (!readyToUse) return;
    ShootRope(attackDirection);
    readyToUse = false;
}

void Grappling::ShootRope(Vec3 dir) {
    auto* physics = world().Get<engine::physics::PhysicsWorld>();
    if (!physics) return;
    // If the project has no such layer, -1 matches nothing and no hit is skipped.
    const int playerLayer = world().project().LayerIndex("Player").value_or(-1);
    for (const auto& hit : physics->RaycastAll(transform().position(), dir, 10, whatIsSickoMode)) {
        if (hit.gameObject().layer() == playerLayer) continue;
        connectedTransform = &hit.transform();
        auto& spring = gameObject().AddComponent<engine::physics::SpringJoint>();
        joint = &spring;
        offsetPoint = hit.point - hit.transform().position();
        spring.connectedBody = hit.rigidbody;
        // Without a body to connect to, the anchor is a point in the world.
        spring.connectedAnchor = hit.rigidbody ? offsetPoint : hit.point;
        // Automatic configuration would replace the anchor chosen above.
        spring.autoConfigureConnectedAnchor = false;
        endPoint = transform().position();
        offsetMultiplier = 1;
        return;
    }
}

void Grappling::StopUse() {
    if (!joint) return;
    Log("STOPPING");
    readyToUse = true;
    connectedTransform = nullptr;
}

void Grappling::ClearLine() {
    if (lr) lr->SetPositionCount(0);
}

void Grappling::Update() {
    if (!connectedTransform || !joint || !lr) return;
    const float dt = time().deltaTime;
    // The stored offset lets the rope's end follow a target that moves; only its position is
    // followed, not its rotation.
    desiredPos = connectedTransform->position() + offsetPoint;
    // The end closes in with a smoothing time of 0.03 s and the wave fades with 0.12 s, so the
    // rope still swings after it has arrived.
    endPoint = common::SmoothDamp(endPoint, desiredPos, ropeVel, 0.03f, dt);
    offsetMultiplier = common::SmoothDamp(offsetMultiplier, 0.0f, offsetVel, 0.12f, dt);
    constexpr int n = 100;
    const Vec3 start = transform().position();
    const Vec3 u = (endPoint - start).normalized();
    // The first point stays at the start and the last is the moving end; the loop fills only 1 to
    // 98.
    rope_.assign(n, start);
    rope_.back() = endPoint;
    // At strength 1 this is cos 90° = 0, at 0.5 about 0.71, so the sideways wave begins flat,
    // swells, and then dies out as `t` shrinks with the strength.
    const float wave = std::cos(offsetMultiplier * 90.0f * common::Deg2Rad);
    for (int j = 1; j <= n - 2; ++j) {
        const float r = static_cast<float>(j) / n;
        const float t = offsetMultiplier * r;
        const Vec3 base = start + (endPoint - start) / static_cast<float>(n) * static_cast<float>(j);
        // At strength 0.5 and j = 50, t is 0.25 and `side` comes to about -0.19, while the sag
        // below is -0.5, its deepest at mid-rope.
        const float side = wave * 2 * t * ((std::sin(15 * t) - 0.5f) * 0.5f);
        const float sag = -std::sin(std::numbers::pi_v<float> * r) * offsetMultiplier;
        // (-u.y, u.x) is at right angles to the rope in the XY plane, so the wave has no depth;
        // the sag is always along Y.
        rope_[static_cast<size_t>(j)] = base + Vec3{-u.y * side, u.x * side + sag, 0};
    }
    lr->SetPositions(rope_);
}

KINETIC_TYPE(Grappling, engine::core::Behaviour) {
    t.field("lr", &Grappling::lr);
    t.field("whatIsSickoMode", &Grappling::whatIsSickoMode);
    t.field("readyToUse", &Grappling::readyToUse);
    t.op("StopUse", &Grappling::StopUse);
    t.op("ClearLine", &Grappling::ClearLine);
}

}  // namespace game::combat
