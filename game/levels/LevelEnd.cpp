/*
 * Turns a trigger entry into the end of a run. Each test that fails returns false before anything
 * has changed, so the controller and the time scale are changed together or not at all.
 */
#include "game/levels/LevelEnd.h"

#include "engine/core/World.h"
#include "game/core/GameFloor.h"
#include "game/levels/GameplayScript_Handler.h"
#include "game/levels/PlayerShape.h"

namespace game::levels {

namespace {
constexpr float kEndTimeScale = 0.1f;
}

bool EndLevelOnEntry(engine::core::Behaviour& zone, engine::physics::Collider& entering, bool complete) {
    engine::core::World& world = zone.world();
    if (!IsPlayerShape(world, entering)) return false;
    auto* player = game::core::GameFloor::Of(world).player.get();
    if (!player || player->IsDead()) return false;
    auto* controller = GameplayScript_Handler::gsh.get();
    // An ended run is turned away here, so a zone entered later cannot change its outcome.
    if (!controller || controller->IsLevelOver()) return false;
    controller->levelFail_CompleteStatusEvent(complete);
    world.time().SetTimeScale(kEndTimeScale);
    return true;
}

}  // namespace game::levels
