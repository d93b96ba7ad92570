/*
 * Drops bodies onto a map's goal and checks who wins the run by touching it. The parameterized
 * test separates the falling body from the player controller, so layer and death can be varied
 * independently; the last test uses the whole player template. Each test adds the managers itself,
 * because the map holds only a floor and the goal, and starts the run before stepping.
 */
#include <gtest/gtest.h>

#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/levels/Game.h"
#include "game/levels/UIManger.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/levels/TimeTrialWorld.h"

using game::levels::Game;
using game::levels::UIManger;

namespace {

// The layer is that of the falling body, while dead applies to the controller standing far away.
struct Case {
    const char* layer;
    bool dead;
    bool wins;
};

class MilkTest : public ::testing::TestWithParam<Case> {};

}  // namespace

// A body dropped onto the goal, which it then rests inside of.
TEST_P(MilkTest, OnlyALivePlayerWinsAndOnlyOnce) {
    const Case c = GetParam();
    levelstest::TimeTrialWorld w;
    w.Load("Map1");
    w.world->Instantiate(w.world->LoadPrefab("Managers"));
    // A player controller well away from the goal decides whether "the player" is dead.
    w.world->Instantiate(w.world->LoadPrefab("Player"), {60, 2, 60}, common::Quat::identity());
    w.Step();
    Game& game = *Game::Instance;
    game.StartGame();

    auto& body = w.world->CreateObject("Player");
    body.SetLayer(*w.world->project().LayerIndex(c.layer));
    body.transform().SetPosition({0, 3, 5});
    body.AddComponent<engine::physics::Rigidbody>();
    body.AddComponent<engine::physics::SphereCollider>().SetRadius(0.5f);
    // The controller sits above the collider, as on the player template.
    auto& limb = w.world->CreateObject("Feet", &body.transform());
    limb.transform().SetLocalPosition({0, -0.3f, 0});
    limb.SetLayer(body.layer());
    // A second collider on the same body also enters the goal: the feet touch it with the body at
    // about y 2.1, the larger sphere at y 2. The win must still be logged once.
    limb.AddComponent<engine::physics::SphereCollider>().SetRadius(0.3f);
    ASSERT_NE(game::player::PlayerMovement::Instance, nullptr);
    if (c.dead) game::player::PlayerMovement::Instance->KillPlayer();

    // Two seconds, enough to fall from y 3 into the goal and then stay inside it.
    w.Step(120);
    EXPECT_EQ(w.CountLogged("Player won"), c.wins ? 1 : 0);
    EXPECT_EQ(game.done(), c.wins);
    EXPECT_EQ(game.playing(), !c.wins);
    EXPECT_FLOAT_EQ(w.timeScale(), c.wins ? 0.05f : 1.0f);
    // The goal opens the win panel itself; Game::Win does not.
    EXPECT_EQ(UIManger::Instance->winUI->activeSelf(), c.wins);
}

INSTANTIATE_TEST_SUITE_P(Touches, MilkTest,
                         ::testing::Values(Case{"Player", false, true}, Case{"Player", true, false},
                                           Case{"Object", false, false}));

// The player template itself, dropped onto the goal.
TEST(Milk, ThePlayerTemplateWinsTheRunByTouchingIt) {
    levelstest::TimeTrialWorld w;
    w.Load("Map1");
    w.world->Instantiate(w.world->LoadPrefab("Managers"));
    // Directly above the goal at (0, 1, 5), so falling is enough to touch it.
    auto* player = w.world->Instantiate(w.world->LoadPrefab("Player"), {0, 2, 5}, common::Quat::identity());
    ASSERT_NE(player, nullptr);
    w.Step();
    Game::Instance->StartGame();
    w.Step(120);
    EXPECT_EQ(w.CountLogged("Player won"), 1);
    EXPECT_TRUE(Game::Instance->done());
}
