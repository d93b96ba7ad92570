/*
 * Runs one shake's fade and noise, and lets outside code end it through a weak handle. The handle
 * changes only the phase and the fade-out time; the next Advance acts on them.
 */
#include "engine/fx/Shake.h"

#include "engine/fx/PerlinNoise.h"

namespace engine::fx {

using common::Vec3;

// ---- Shake ---------------------------------------------------------------------------

Vec3 Shake::Advance(float dt) {
    switch (phase) {
        case Phase::FadingIn:
            fade = fadeInTime > 0 ? fade + dt / fadeInTime : 1;
            // A 2 s fade-in with dt 0.5 adds 0.25 a call: the fourth call reaches 1, and fading
            // out begins on the one after.
            if (fade >= 1) {
                fade = 1;
                phase = oneShot ? Phase::FadingOut : Phase::Sustained;
            }
            break;
        case Phase::Sustained: break;
        case Phase::FadingOut:
            fade = fadeOutTime > 0 ? fade - dt / fadeOutTime : 0;
            if (fade <= 0) phase = Phase::Done;
            break;
        case Phase::Done: break;
    }
    if (phase == Phase::Done) {
        fade = 0;
        return {};
    }
    // The noise slows down as the shake fades, so it settles rather than buzzing out.
    tick += dt * roughness * fade;
    const float a = magnitude * fade * 0.5f;
    // Each axis follows its own line through the noise, z along a diagonal, so the three do not
    // move in step.
    return {PerlinNoise(tick + seed.x, seed.y) * a, PerlinNoise(seed.z, tick + seed.y) * a,
            PerlinNoise(tick + seed.z, tick + seed.x) * a};
}

// ---- ShakeHandle ---------------------------------------------------------------------

Shake* ShakeHandle::shake() const {
    // The lock ends on return, so the pointer is good only while the shake's owner keeps it.
    auto s = shake_.lock();
    return s && s->phase != Shake::Phase::Done ? s.get() : nullptr;
}

bool ShakeHandle::active() const { return shake() != nullptr; }

void ShakeHandle::StartFadeOut(float seconds) {
    if (Shake* s = shake()) {
        s->fadeOutTime = seconds;
        s->phase = Shake::Phase::FadingOut;
    }
}

void ShakeHandle::Stop() {
    if (Shake* s = shake()) s->phase = Shake::Phase::Done;
}

}  // namespace engine::fx
