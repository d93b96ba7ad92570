#include "game/levels/Milk.h"

#include "common/Mathf.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/core/GameFloor.h"
#include "game/levels/Game.h"
#include "game/levels/UIManger.h"
#include "engine/core/FieldCodecs.h"

namespace game::levels {

namespace {

constexpr float kSpinDegreesPerFrame = 0.5f;

}  // namespace

void Milk::Update() {
    // On the map's first frame (after every Start, the loop's own included): a run
    // neither started by the lobby or the loop nor just won means the map was opened
    // directly.
    if (!checkedRun_) {
        checkedRun_ = true;
        if (Game::Instance && !Game::Instance->playing() && !Game::Instance->done()) Game::Instance->StartGame();
    }
    const float p = common::PingPong(static_cast<float>(time().time), 1);
    transform().Rotate(common::Vec3{1, 1, p}, kSpinDegreesPerFrame);
}

void Milk::OnTriggerEnter(engine::physics::Collider& other) {
    const auto playerLayer = world().project().LayerIndex("Player");
    engine::core::GameObject& body = other.gameObject();
    const auto& run = game::core::GameFloor::Of(world()).run;
    if (!playerLayer || body.layer() != *playerLayer || run.playerDead) return;
    // A player touching with several shapes wins the run once.
    if (!Game::Instance || run.done) return;
    Game::Instance->Win();
    Log("Player won");
    if (UIManger::Instance) UIManger::Instance->WinUI(true);
}

KINETIC_TYPE(Milk, engine::core::Behaviour) {}

}  // namespace game::levels
