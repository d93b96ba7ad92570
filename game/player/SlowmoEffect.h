#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::audio {
class AudioDistortionFilter;
class AudioLowPassFilter;
}  // namespace engine::audio
namespace engine::ui {
class Image;
}

namespace game::player {

// The screen and audio side of speed and slow motion, while a time-trial run is being
// played: a white overlay that grows as the game slows (alpha (1 - timeScale) x 2, at
// most 0.7), a low-pass on the main camera's listener that follows the player's action
// meter (muffled at rest, open at speed) and drops to 400 Hz in slow motion, and a
// little distortion (0.2 x the overlay alpha).
class SlowmoEffect final : public engine::core::Behaviour {
public:
    // The live effect; set when it is created, cleared when that one is removed.
    static SlowmoEffect* Instance;

    engine::core::Ref<engine::ui::Image> blackFx;  // full-screen overlay image

    // Takes over the filters of a scene's main camera (either may be null).
    void NewScene(engine::audio::AudioLowPassFilter* lowPass, engine::audio::AudioDistortionFilter* distortion);

    float frequency() const { return frequency_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    float frequency_ = 0;  // current cutoff, Hz
    float vel_ = 0;
    engine::core::Ref<engine::audio::AudioDistortionFilter> af_;
    engine::core::Ref<engine::audio::AudioLowPassFilter> lf_;
};

}  // namespace game::player
