#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::audio {
class AudioSource;
}
namespace engine::physics {
class Collider;
}

namespace game::levels {

// A coin pickup: a live player touching it hears `audioSource` and gains 30 to 39 coins
// through the coin store (kept even if the level then fails); the coin goes 0.2 s
// later. It pays once. Without a coin store it only sounds and goes.
class Coin : public engine::core::Behaviour {
public:
    int coins = 0;  // the amount of the last pickup
    engine::core::Ref<engine::audio::AudioSource> audioSource;

    void OnTriggerEnter(engine::physics::Collider& other) override;

private:
    bool taken_ = false;
};

}  // namespace game::levels
