#include "game/levels/Coin.h"

#include "engine/core/FieldCodecs.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/core/GameFloor.h"
#include "game/levels/PlayerShape.h"

namespace game::levels {

namespace {
constexpr int kFewest = 30;
constexpr int kMostPlusOne = 40;
constexpr float kRemoveAfter = 0.2f;
}  // namespace

void Coin::OnTriggerEnter(engine::physics::Collider& other) {
    // A second shape of the player, or a touch in the 0.2 s before the coin goes, pays nothing.
    if (taken_ || !IsPlayerShape(world(), other)) return;
    auto& floor = game::core::GameFloor::Of(world());
    auto* player = floor.player.get();
    if (!player || player->IsDead()) return;
    taken_ = true;
    if (audioSource) audioSource->Play();
    if (auto* store = floor.coinStore.get()) {
        coins = world().random().Range(kFewest, kMostPlusOne);
        store->setTotalEarnedCoins(coins + store->getTotalEarnedCoins());
    }
    world().Destroy(gameObject(), kRemoveAfter);
}

KINETIC_TYPE(Coin, engine::core::Behaviour) {
    t.field("coins", &Coin::coins);
    t.field("audioSource", &Coin::audioSource);
}

}  // namespace game::levels
