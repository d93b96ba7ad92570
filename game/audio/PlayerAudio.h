#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::audio {
class AudioSource;
}
namespace engine::physics {
class Rigidbody;
}

namespace game::audio {

// On the player: the wind and movement (foley) sounds follow the body's speed. On the
// ground they fade in from 20 m/s and are full at 50; in the air from 10, full at 40.
// Pausing silences both at once. Starting the two sources is scene set-up.
class PlayerAudio : public engine::core::Behaviour {
public:
    engine::core::Ref<engine::physics::Rigidbody> rb;  // taken at start
    engine::core::Ref<engine::audio::AudioSource> wind;
    engine::core::Ref<engine::audio::AudioSource> foley;
    float currentVol = 0;
    float volVel = 0;

    void Start() override;
    void Update() override;
};

}  // namespace game::audio
