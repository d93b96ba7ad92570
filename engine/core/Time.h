#pragma once
#include <cstdint>

namespace engine::core {

// Game time of one world. Frame time = min(real frame time, maxDeltaTime) x timeScale.
// Inside fixed-step and contact callbacks deltaTime reads fixedDeltaTime.
struct Time {
    float timeScale = 1.0f;
    float deltaTime = 0.0f;           // scaled, seconds
    float unscaledDeltaTime = 0.0f;   // real, not capped
    float fixedDeltaTime = 0.02f;
    float maxDeltaTime = 1.0f / 3.0f;
    double time = 0.0;                // scaled time since start
    double unscaledTime = 0.0;
    double fixedTime = 0.0;           // time of the last fixed step
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;

    // The time a delayed call scheduled now counts from (fixedTime inside a fixed step).
    double now() const { return inFixedStep ? fixedTime : time; }
    // Ignores negative values, as the engine does.
    void SetTimeScale(float s) {
        if (s >= 0) timeScale = s;
    }
};

}  // namespace engine::core
