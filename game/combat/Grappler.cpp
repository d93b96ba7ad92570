/*
 * Finds an anchor from the player's camera, ties the player to it with a spring and has the rope
 * drawn. While no attempt is under way, OnAim keeps the best assisted target in `nearestPoint`;
 * Use prefers a surface straight ahead and falls back on that target. `grappling` is set by Use
 * and cleared by StopUse, which limits each press to one attempt. LateUpdate draws only while
 * there is both a joint and a nonzero anchor, so StopUse ends the rope by clearing them.
 */
#include "game/combat/Grappler.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "common/Mathf.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/LineRenderer.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameFloor.h"
#include "game/core/GrappleRope.h"

namespace game::combat {

using common::Vec3;
using engine::physics::RaycastHit;

namespace {
// Null when the floor has no player, so callers test the result before using it.
game::core::IPlayer* ThePlayer(engine::core::World& world) { return game::core::GameFloor::Of(world).player.get(); }
}  // namespace

void Grappler::Start() {
    if (engine::core::Transform* child = transform().GetChild(0)) tip = child;
    lr = GetComponent<engine::render::LineRenderer>();
    if (lr) lr->SetPositionCount(positions);
    if (aim) {
        // Detached so the marker does not move with the gun; OnAim places it in world space.
        aim->transform().SetParent(nullptr, true);
        aim->SetActive(false);
    }
}

// Appends rather than replaces, so OnAim can collect a whole ring of rays in one list. Without
// physics, a player or a camera, `hits` is left as it was.
void Grappler::CastAll(Vec3 direction, std::vector<RaycastHit>& hits) const {
    auto* physics = world().Get<engine::physics::PhysicsWorld>();
    game::core::IPlayer* p = ThePlayer(world());
    if (!physics || !p || !p->GetPlayerCamTransform()) return;
    std::vector<RaycastHit> found =
        physics->RaycastAll(p->GetPlayerCamTransform()->position(), direction, kRange, whatIsGround);
    hits.insert(hits.end(), found.begin(), found.end());
}

void Grappler::Use(Vec3) {
    if (grappling) return;
    // Set before the checks below, so an attempt that finds nothing also lasts until release.
    grappling = true;
    game::core::IPlayer* p = ThePlayer(world());
    if (!p || !p->GetPlayerCamTransform()) return;
    std::vector<RaycastHit> hits;
    CastAll(p->GetPlayerCamTransform()->forward(), hits);
    Vec3 anchor;
    // A direct hit takes precedence over the aim assist, whose zero vector means no target.
    if (!hits.empty()) anchor = hits.front().point;
    else if (nearestPoint == Vec3{}) return;  // a failed attempt: silent until released
    else anchor = nearestPoint;
    grapplePoint = anchor;

    joint = &game::core::AttachGrappleSpring(p->playerObject(), grapplePoint);

    // The drawn end starts at the tip, not at the anchor, and the wave strength restarts at 2 for
    // every attach.
    endPoint = tip ? tip->position() : transform().position();
    offsetMultiplier = 2;
    // LateUpdate empties the line while there is no rope, so the point count has to be restored.
    if (lr) lr->SetPositionCount(positions);
    if (Audio::AudioManager::Instance) Audio::AudioManager::Instance->PlayPitched("Grapple", 0.2f);
}

void Grappler::StopUse() {
    // The spring belongs to the player's object, not to the hook, so it has to be removed
    // explicitly.
    if (joint) world().Destroy(*joint);
    joint = nullptr;
    grapplePoint = {};
    grappling = false;
}

void Grappler::HideAim() {
    if (!aim) return;
    aim->SetActive(false);
    // Zero scale makes the marker grow from nothing the next time OnAim shows it.
    aim->transform().SetLocalScale({});
}

void Grappler::OnAim() {
    if (grappling) return;
    game::core::IPlayer* p = ThePlayer(world());
    if (!p || !p->GetPlayerCamTransform()) return;
    const engine::core::Transform& cam = *p->GetPlayerCamTransform();
    const Vec3 forward = cam.forward(), right = cam.right(), up = cam.up();

    std::vector<RaycastHit> hits;
    CastAll(forward, hits);
    if (!hits.empty()) {
        // Looking straight at a surface needs no marker.
        HideAim();
        return;
    }
    // Ring 0 is the straight-ahead ray that just missed: the search starts one ring out.
    constexpr float kStep = static_cast<float>(2 * std::numbers::pi / 50);
    // Emptiness is tested only between rings, so the first ring that hits anything is still
    // completed and wider ones are skipped. With nothing in reach this costs 9 * 50 = 450 rays.
    for (int i = 1; i < 10 && hits.empty(); ++i)
        for (int k = 0; k < 50; ++k) {
            // Ray k = 0 leans to the camera's right and k = 25 to its left. Ring 3 leans by 0.035
            // * 3 = 0.105 against a forward of length 1, about 6 degrees; ring 9 by about 17.5.
            const float theta = static_cast<float>(k) * kStep;
            CastAll(forward + (right * std::cos(theta) + up * std::sin(theta)) * (0.035f * static_cast<float>(i)), hits);
        }
    // Assigned even when nothing was hit: the zero result clears the previous target, so Use
    // cannot attach to it.
    nearestPoint = FindNearestPoint(hits);
    if (hits.empty() || !aim) {
        HideAim();
        return;
    }
    aim->SetActive(true);
    const float dt = time().deltaTime;
    engine::core::Transform& marker = aim->transform();
    marker.SetPosition(common::SmoothDamp(marker.position(), nearestPoint, aimVel, 0.05f, dt));
    // The target size grows with distance to offset perspective: a hit 40 units away gives a scale
    // of 1.
    marker.SetLocalScale(
        common::SmoothDamp(marker.localScale(), Vec3::one() * (hits.front().distance * 0.025f), scaleVel, 0.2f, dt));
}

Vec3 Grappler::FindNearestPoint(const std::vector<RaycastHit>& hits) const {
    Vec3 best;
    float m = std::numeric_limits<float>::infinity();
    game::core::IPlayer* p = ThePlayer(world());
    if (!p || !p->GetPlayerCamTransform()) return best;
    const engine::core::Transform& cam = *p->GetPlayerCamTransform();
    for (const RaycastHit& hit : hits)
        if (hit.distance < m) {
            m = hit.distance;
            // For a hit at distance 12, takes the point 12 units straight ahead of the camera and
            // moves it to the closest point of that collider. A nearer hit later in the list
            // replaces the result.
            best = hit.collider->ClosestPoint(cam.position() + cam.forward() * m);
        }
    return best;
}

void Grappler::LateUpdate() {
    if (!lr) return;
    if (grapplePoint == Vec3{} || !joint) {
        // Zero points make the rope vanish; Use sets the count again.
        lr->SetPositionCount(0);
        return;
    }
    DrawRope();
}

void Grappler::DrawRope() {
    game::core::DrawGrappleRope(*lr, tip ? tip->position() : transform().position(), grapplePoint,
                                {endPoint, offsetMultiplier, offsetVel}, positions, time().deltaTime, rope_);
}

KINETIC_TYPE(Grappler, Pickup) {
    t.field("tip", &Grappler::tip);
    t.field("grappling", &Grappler::grappling);
    t.field("whatIsGround", &Grappler::whatIsGround);
    t.field("grapplePoint", &Grappler::grapplePoint);
    t.field("lr", &Grappler::lr);
    t.field("endPoint", &Grappler::endPoint);
    t.field("offsetMultiplier", &Grappler::offsetMultiplier);
    t.field("aim", &Grappler::aim);
    t.field("positions", &Grappler::positions);
    t.field("nearestPoint", &Grappler::nearestPoint);
}

}  // namespace game::combat
