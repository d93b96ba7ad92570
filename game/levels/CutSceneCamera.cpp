/*
 * Moves a camera along straight legs between waypoints, by elapsed game time. Start and Update
 * both go through Place, which rereads the waypoint positions, so waypoints that move are
 * followed.
 */
#include "game/levels/CutSceneCamera.h"

#include <algorithm>

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"

namespace game::levels {

using common::Vec3;

void CutSceneCamera::Start() {
    elapsed_ = 0;
    Place();
}

void CutSceneCamera::Update() {
    elapsed_ += time().deltaTime;
    Place();
}

void CutSceneCamera::EndCutScene() { gameObject().SetActive(false); }

void CutSceneCamera::Place() {
    std::vector<Vec3> points;
    for (const auto& w : waypoints)
        if (w) points.push_back(w->transform().position());
    if (points.empty()) return;
    const float t = duration > 0 ? std::clamp(elapsed_ / duration, 0.0f, 1.0f) : 1.0f;
    // Smoothstep: a quarter of the time gives 0.0625 * 2.5 = 0.156 of the path, half gives 0.5.
    const float eased = t * t * (3 - 2 * t);
    const Vec3 here = PointAlong(points, eased);
    transform().SetPosition(here);
    const Vec3 ahead = lookTarget ? lookTarget->transform().position() : PointAlong(points, std::min(1.0f, eased + 0.02f));
    // Without a target both points meet at the path's end and give no direction, so the last
    // rotation stays.
    if ((ahead - here).magnitude() > 1e-3f) transform().LookAt(ahead);
}

Vec3 CutSceneCamera::PointAlong(const std::vector<Vec3>& points, float fraction) {
    if (points.size() == 1) return points.front();
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += (points[i] - points[i - 1]).magnitude();
    float left = std::clamp(fraction, 0.0f, 1.0f) * total;
    for (size_t i = 1; i < points.size(); ++i) {
        const float leg = (points[i] - points[i - 1]).magnitude();
        // Legs of 2 and 6 at fraction 0.5 leave 4; the first takes 2, so the point lies 2/6 along
        // the second. Testing leg > 0 keeps coinciding waypoints from dividing by zero.
        if (left <= leg && leg > 0) return points[i - 1] + (points[i] - points[i - 1]) * (left / leg);
        left -= leg;
    }
    return points.back();
}

KINETIC_TYPE(CutSceneCamera, engine::core::Behaviour) {
    t.field("waypoints", &CutSceneCamera::waypoints);
    t.field("lookTarget", &CutSceneCamera::lookTarget);
    t.field("duration", &CutSceneCamera::duration);
    t.op("EndCutScene", &CutSceneCamera::EndCutScene);
}

}  // namespace game::levels
