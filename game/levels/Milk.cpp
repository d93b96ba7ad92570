#include "game/levels/Milk.h"

#include "common/Mathf.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/levels/Game.h"
#include "game/levels/UIManger.h"
#include "game/player/PlayerMovement.h"
#include "engine/core/FieldCodecs.h"

namespace game::levels {

namespace {

constexpr float kSpinDegreesPerFrame = 0.5f;

}  // namespace

void Milk::Update() {
    const float p = common::PingPong(static_cast<float>(time().time), 1);
    transform().Rotate(common::Vec3{1, 1, p}, kSpinDegreesPerFrame);
}

void Milk::OnTriggerEnter(engine::physics::Collider& other) {
    const auto playerLayer = world().project().LayerIndex("Player");
    engine::core::GameObject& body = other.gameObject();
    const auto* player = game::player::PlayerMovement::Instance;
    if (!playerLayer || body.layer() != *playerLayer || (player && player->IsDead())) return;
    // A player touching with several shapes wins the run once.
    if (!Game::Instance || Game::Instance->done) return;
    Game::Instance->Win();
    Log("Player won");
    if (UIManger::Instance) UIManger::Instance->WinUI(true);
}

KINETIC_TYPE(Milk, engine::core::Behaviour) {}

}  // namespace game::levels
