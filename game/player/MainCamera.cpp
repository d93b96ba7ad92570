/*
 * Passes this camera's audio filters to SlowmoEffect::NewScene, so that the effect works with the
 * components of the current scene; without an effect instance nothing happens.
 */
#include "game/player/MainCamera.h"

#include "engine/audio/AudioDistortionFilter.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/core/Reflection.h"
#include "game/player/SlowmoEffect.h"
#include "engine/core/FieldCodecs.h"

namespace game::player {

void MainCamera::Start() {
    if (auto* effect = SlowmoEffect::Instance)
        effect->NewScene(GetComponent<engine::audio::AudioLowPassFilter>(),
                         GetComponent<engine::audio::AudioDistortionFilter>());
}

KINETIC_TYPE(MainCamera, engine::core::Behaviour) {}

}  // namespace game::player
