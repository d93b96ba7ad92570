// The arena played by its script: the enemies it meets die as ragdolls that fall, the
// door and the glass break on the way, and the yard keeps what the other kill paths need.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/core/GameFloor.h"
#include "game/levels/Game.h"
#include "game/world/Barrel.h"
#include "game/world/Enemy.h"
#include "game/world/Object.h"
#include "game/world/RagdollController.h"
#include "tests/game/maps/HeadlessGame.h"

namespace mapstest {
namespace {

TEST(Arena, TheScriptKillsTheEnemiesOnItsWayAndBreaksTheDoorAndTheGlass) {
    HeadlessGame game;
    auto& world = *game.world;
    world.scenes().LoadNow("Arena");
    // As `kinetic --scene Arena` plays it: the script's frame 0 is the map's first frame.
    game.PlayScriptFromNextFrame(engine::core::DefaultContentDir() / "scripts" / "arena.txt");
    int kills = 0;
    auto sub = game::core::GameFloor::Of(world).enemyKilled.Listen([&](engine::core::GameObject&) { ++kills; });
    world.Step(kScriptDt);
    const auto enemies = world.FindObjectsOfType<game::world::Enemy>();
    ASSERT_EQ(enemies.size(), 5u);
    EXPECT_EQ(world.FindObjectsOfType<game::world::Barrel>().size(), 4u);
    EXPECT_GE(world.FindObjectsOfType<game::world::Object>().size(), 5u) << "loose props";

    for (int i = 0; i < 900 && !game::levels::Game::Instance->done(); ++i) world.Step(kScriptDt);

    EXPECT_TRUE(game::levels::Game::Instance->done());
    EXPECT_GE(kills, 2);
    EXPECT_EQ(world.Find("Door"), nullptr);
    EXPECT_NE(world.Find("BrokenDoor"), nullptr);
    EXPECT_EQ(world.Find("GlassPane"), nullptr);
    for (auto* enemy : world.FindObjectsOfType<game::world::Enemy>()) {
        if (!enemy->IsDead()) continue;
        const auto* torso = enemy->ragdoll->limbs[5].get();
        EXPECT_LT(torso->transform().position().y, 0.7f) << enemy->gameObject().name << " lies on the floor";
    }
}

}  // namespace
}  // namespace mapstest
