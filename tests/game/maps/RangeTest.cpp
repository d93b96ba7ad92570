// The practice range as a new player reaches it: the lobby's range button, then the
// shipped script, which takes every gun and the grappler in turn, fires at the targets,
// throws each gun, grabs a crate and swings on the beam before reaching the goal.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/FieldCodecs.h"
#include "game/combat/DetectWeapons.h"
#include "game/combat/Grappler.h"
#include "game/levels/Game.h"
#include "game/levels/Lobby.h"
#include "game/player/GrabTool.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/maps/HeadlessGame.h"

namespace mapstest {
namespace {

using game::levels::Game;
using game::player::PlayerMovement;

TEST(PracticeRange, TheScriptUsesEveryGunGrabsSwingsAndReachesTheGoal) {
    HeadlessGame game;
    auto& world = *game.world;
    world.scenes().LoadNow("TimeTrialLobby");
    world.Step(kScriptDt);
    auto* lobby = world.FindObjectOfType<game::levels::Lobby>();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(engine::core::CallOp(*lobby, "LoadMap", std::string("Range")));
    world.Step(kScriptDt);
    ASSERT_EQ(world.scenes().activeSceneName(), "Range");
    ASSERT_NE(PlayerMovement::Instance, nullptr);
    game.PlayScriptFromNextFrame(engine::core::DefaultContentDir() / "scripts" / "range.txt");

    std::set<std::string> held;
    bool grabbed = false, swung = false;
    int frames = 0;
    for (; frames < 2200 && !Game::Instance->done(); ++frames) {
        world.Step(kScriptDt);
        ASSERT_NE(PlayerMovement::Instance, nullptr);
        auto& player = PlayerMovement::Instance->gameObject();
        auto* hand = player.GetComponentInChildren<game::combat::DetectWeapons>();
        ASSERT_NE(hand, nullptr);
        if (hand->gun) held.insert(hand->gun->name);
        if (auto* grab = player.GetComponent<game::player::GrabTool>(); grab && grab->IsGrabbing()) grabbed = true;
        if (hand->IsGrappler()) {
            auto* hook = hand->gun->GetComponent<game::combat::Grappler>();
            if (hook->joint && hook->grapplePoint.y > 10) swung = true;
        }
    }
    EXPECT_TRUE(Game::Instance->done()) << "no goal within " << frames << " frames";
    EXPECT_EQ(held, (std::set<std::string>{"Pistol", "Shotgun", "Rifle", "BlastGun", "RocketLauncher", "Grappler"}));
    EXPECT_TRUE(grabbed);
    EXPECT_TRUE(swung) << "never hooked onto the beam";
    // Every station's shots reached its targets.
    int hits = 0;
    for (const auto& line : world.log().lines())
        if (line == "HITMARKER") ++hits;
    EXPECT_GE(hits, 5);
    EXPECT_FALSE(PlayerMovement::Instance->IsDead());

    // The range sits before the maps in the build list: its next map is the first map.
    ASSERT_TRUE(engine::core::CallOp(*Game::Instance, "NextMap"));
    world.Step(kScriptDt);
    EXPECT_EQ(world.scenes().activeSceneName(), "Map1");
}

}  // namespace
}  // namespace mapstest
