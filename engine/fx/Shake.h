#pragma once
#include <memory>

#include "common/Vec3.h"

namespace engine::fx {

// One running shake (owned by its CameraShaker).
struct Shake {
    enum class Phase { FadingIn, Sustained, FadingOut, Done };
    float magnitude = 0;
    float roughness = 0;
    common::Vec3 positionInfluence;
    common::Vec3 rotationInfluence;
    bool oneShot = true;
    Phase phase = Phase::FadingIn;
    float fade = 0;             // 0..1: how much of the magnitude shows
    float fadeInTime = 0;
    float fadeOutTime = 0;
    float tick = 0;             // noise time
    common::Vec3 seed;          // noise offsets per axis

    // Advances by dt seconds; returns the raw shake amount per axis (magnitude x fade x noise).
    common::Vec3 Advance(float dt);
};

// A handle to a shake; reads inactive once the shake has finished or was stopped.
class ShakeHandle {
public:
    ShakeHandle() = default;
    explicit ShakeHandle(std::weak_ptr<Shake> s) : shake_(std::move(s)) {}
    // Fades from its current strength to nothing over `seconds` (0: ends at the next update).
    void StartFadeOut(float seconds);
    // Ends at the next update.
    void Stop();
    bool active() const;
    // Null once the shake has ended.
    Shake* shake() const;

private:
    std::weak_ptr<Shake> shake_;
};

}  // namespace engine::fx
