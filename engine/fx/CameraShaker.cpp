/*
 * Sums any number of timed shakes into one offset on the object's local pose and takes it off
 * again when they end. Add stores a shared Shake in shakes_ and hands back a weak handle;
 * LateUpdate advances the shakes, adds up their amounts and writes rest plus offset. While
 * applied_ is set the transform holds such a sum, and lastPos_ and lastRot_ let the next update
 * tell its own write from one by other code.
 */
#include "engine/fx/CameraShaker.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/core/FieldCodecs.h"

namespace engine::fx {

using common::Quat;
using common::Vec3;

namespace {
// Exact comparison: any write by someone else, however small, moves the rest pose.
bool Same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(Quat a, Quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
}  // namespace

CameraShaker* CameraShaker::Main(const core::World& world) {
    // The lookup matches the exact type only, which loses nothing because CameraShaker is final.
    return world.FirstActiveOfType<CameraShaker>();
}

ShakeHandle CameraShaker::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
    // The default influences are copied into the shake, so changing them later leaves running
    // shakes alone.
    return Add(magnitude, roughness, fadeInTime, fadeOutTime, true, defaultPosInfluence, defaultRotInfluence);
}

ShakeHandle CameraShaker::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime,
                                    Vec3 posInfluence, Vec3 rotInfluence) {
    return Add(magnitude, roughness, fadeInTime, fadeOutTime, true, posInfluence, rotInfluence);
}

ShakeHandle CameraShaker::StartShake(float magnitude, float roughness, float fadeInTime) {
    // The fade-out time of 0 has no effect until StartFadeOut replaces it.
    return Add(magnitude, roughness, fadeInTime, 0, false, defaultPosInfluence, defaultRotInfluence);
}

ShakeHandle CameraShaker::StartShake(float magnitude, float roughness, float fadeInTime, Vec3 posInfluence,
                                     Vec3 rotInfluence) {
    return Add(magnitude, roughness, fadeInTime, 0, false, posInfluence, rotInfluence);
}

ShakeHandle CameraShaker::Add(float magnitude, float roughness, float fadeIn, float fadeOut, bool oneShot, Vec3 pos,
                              Vec3 rot) {
    auto s = std::make_shared<Shake>();
    s->magnitude = magnitude;
    s->roughness = roughness;
    s->positionInfluence = pos;
    s->rotationInfluence = rot;
    s->oneShot = oneShot;
    s->fadeInTime = fadeIn;
    s->fadeOutTime = fadeOut;
    // With no fade-in the shake starts at full strength, in the phase that would have followed.
    if (fadeIn <= 0) {
        s->fade = 1;
        s->phase = oneShot ? Shake::Phase::FadingOut : Shake::Phase::Sustained;
    }
    // Each shake reads its own stretch of the noise (seeded, so runs replay).
    auto& rng = world().random();
    // Braces evaluate left to right, so the three draws reach x, y and z in a fixed order.
    s->seed = {rng.Range(-100.0f, 100.0f), rng.Range(-100.0f, 100.0f), rng.Range(-100.0f, 100.0f)};
    shakes_.push_back(s);
    return ShakeHandle(s);
}

void CameraShaker::CaptureRestIfMoved() {
    // Position and rotation separately: code that only moves the camera keeps the rest rotation.
    const core::Transform& t = transform();
    // With rest x 2 and offset 0.5, lastPos_.x is 2.5: finding 2.5 keeps 2 as the rest, finding 7
    // makes 7 the new rest.
    if (!applied_ || !Same(t.localPosition(), lastPos_)) restPos_ = t.localPosition();
    if (!applied_ || !Same(t.localRotation(), lastRot_)) restRot_ = t.localRotation();
}

Vec3 CameraShaker::restPosition() const { return applied_ ? restPos_ : transform().localPosition(); }
Quat CameraShaker::restRotation() const { return applied_ ? restRot_ : transform().localRotation(); }

void CameraShaker::LateUpdate() {
    if (shakes_.empty() && !applied_) return;
    CaptureRestIfMoved();
    const float dt = time().deltaTime;
    Vec3 pos, rot;
    for (auto& s : shakes_) {
        const Vec3 amount = s->Advance(dt);
        pos += common::scale(amount, s->positionInfluence);
        rot += common::scale(amount, s->rotationInfluence);
    }
    // Advance is what moves a fading shake to Done, so the sweep has to follow the loop.
    std::erase_if(shakes_, [](const auto& s) { return s->phase == Shake::Phase::Done; });

    core::Transform& t = transform();
    if (shakes_.empty()) {
        t.SetLocalPositionAndRotation(restPos_, restRot_);
        applied_ = false;
        return;
    }
    const bool still = pos.x == 0 && pos.y == 0 && pos.z == 0 && rot.x == 0 && rot.y == 0 && rot.z == 0;
    t.SetLocalPositionAndRotation(restPos_ + pos, still ? restRot_ : restRot_ * Quat::fromEuler(rot));
    // Read back from the transform, so the next exact comparison is against what it really holds.
    lastPos_ = t.localPosition();
    lastRot_ = t.localRotation();
    applied_ = true;
}

void CameraShaker::OnDisable() {
    // A disabled shaker leaves the object at rest; its shakes resume when enabled again.
    if (!applied_) return;
    // Picks up a pose written since the last LateUpdate, which the next line would otherwise
    // overwrite.
    CaptureRestIfMoved();
    transform().SetLocalPositionAndRotation(restPos_, restRot_);
    applied_ = false;
}

KINETIC_TYPE(CameraShaker, engine::core::Behaviour) {
    t.field("defaultPosInfluence", &CameraShaker::defaultPosInfluence);
    t.field("defaultRotInfluence", &CameraShaker::defaultRotInfluence);
}

}  // namespace engine::fx
