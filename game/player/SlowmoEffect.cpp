/*
 * Turns the time scale and the player's speed into an overlay alpha, a low-pass cutoff and a
 * distortion level. NewScene supplies the two filters, and until both are set Update does nothing.
 * The cutoff is eased across frames through frequency_ and vel_, whereas overlay and distortion
 * follow the time scale at once.
 */
#include "game/player/SlowmoEffect.h"

#include <algorithm>

#include "engine/audio/AudioDistortionFilter.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/core/GameFloor.h"
#include "game/player/Ease.h"
#include "engine/core/FieldCodecs.h"

namespace game::player {

SlowmoEffect* SlowmoEffect::Instance = nullptr;

namespace {
constexpr float kSlowThreshold = 0.9f;  // time scales below it count as slow motion
constexpr float kSlowCutoff = 400;      // Hz
constexpr float kOpenCutoff = 22000;    // Hz, with no player to drive it
}  // namespace

void SlowmoEffect::Awake() { Instance = this; }

void SlowmoEffect::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SlowmoEffect::NewScene(engine::audio::AudioLowPassFilter* lowPass,
                            engine::audio::AudioDistortionFilter* distortion) {
    lf_ = lowPass;
    af_ = distortion;
}

void SlowmoEffect::Update() {
    const auto& floor = game::core::GameFloor::Of(world());
    // Leaving here keeps the overlay and filters at their last values; nothing is reset when a run
    // stops.
    if (!af_ || !lf_ || !floor.run.playing || !engine::render::Camera::main(world())) return;

    const float t = world().time().timeScale;
    // At time scale 0.8 alpha is 0.4 and distortion 0.08; from 0.65 down alpha stays at 0.7.
    const float alpha = std::clamp((1 - t) * 2, 0.0f, 0.7f);
    if (blackFx) blackFx->color = {1, 1, 1, alpha};

    const game::core::IPlayer* player = floor.player.get();
    const float target = t < kSlowThreshold ? kSlowCutoff : (player ? player->GetActionMeter() : kOpenCutoff);
    Ease(frequency_, target, vel_, 0.1f, time().deltaTime);

    af_->distortionLevel = alpha * 0.2f;
    lf_->cutoffFrequency = frequency_;
}

KINETIC_TYPE(SlowmoEffect, engine::core::Behaviour) { t.field("blackFx", &SlowmoEffect::blackFx); }

}  // namespace game::player
