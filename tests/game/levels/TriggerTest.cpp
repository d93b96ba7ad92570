// The level's trigger zones with the real player body: the finish, the fail zone, lava,
// the respawn zone, coins and the packing object.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/levels/Coin.h"
#include "tests/game/levels/CareerWorld.h"

namespace careertest {
namespace {

// Counts lines equal to the whole text; a longer line that merely contains it does not count.
int CountLogged(engine::core::World& w, std::string_view line) {
    int n = 0;
    for (auto& l : w.log().lines()) n += l == line;
    return n;
}

TEST(Triggers, TheFinishCompletesOnceAtATenthOfTheTime) {
    CareerWorld w(0, 0);
    w.BeginPlay();
    w.PutPlayer({0, 1, 10});
    // Stops as soon as the level is over, so the slowed time scale is read before the player eases
    // it back.
    w.StepUntil([&] { return w.controller().IsLevelOver(); }, 5);
    EXPECT_TRUE(w.controller().IsLevelOver());
    // Slowed at once (the player then eases back out of it).
    EXPECT_NEAR(w.timeScale(), 0.1f, 0.03f);
    // Out and back in again, then into the fail zone: the run has ended already.
    w.PutPlayer({0, 1, 14});
    // Steps between the moves let physics see the player leave and enter; moving twice without a
    // step would skip the place in between.
    w.Step(2);
    w.PutPlayer({0, 1, 10});
    w.Step(2);
    w.PutPlayer({0, 1, 20});
    w.StepUntil([&] { return w.Shown("Complete"); });
    // Extra frames after the panel appears give a second win or a late failure time to show up.
    w.Step(30);
    EXPECT_EQ(CountLogged(*w.world, "Player won"), 1);
    EXPECT_FALSE(w.world->log().Contains("You Are Dead Man"));
    EXPECT_FALSE(w.Shown("Failed"));
    EXPECT_EQ(w.store->GetInt(keys::TotalLevelsUnlocked), 1);
}

// The player stays alive here, unlike in lava. That matters for the time scale, because a living
// player eases it back towards normal until the failed screen takes hold of it.
TEST(Triggers, TheFailZoneFailsTheLevelWithoutKillingThePlayer) {
    CareerWorld w(0, 0);
    w.BeginPlay();
    w.PutPlayer({0, 1, 20});
    w.StepUntil([&] { return w.controller().IsLevelOver(); }, 5);
    EXPECT_TRUE(w.world->log().Contains("You Are Dead Man"));
    EXPECT_FALSE(w.player()->IsDead());
    EXPECT_NEAR(w.timeScale(), 0.1f, 0.03f);
    w.StepUntil([&] { return w.Shown("Failed"); });
    EXPECT_FLOAT_EQ(w.timeScale(), 0.01f);
    // The failed screen holds its time: the live player no longer eases it.
    w.Step(120);
    EXPECT_FLOAT_EQ(w.timeScale(), 0.01f);
}

TEST(Triggers, LavaKillsAndTheDeathShowsTheFailedScreenNotTheFinish) {
    CareerWorld w(0, 0);
    w.BeginPlay();
    w.PutPlayer({0, 1, 30});
    w.Step(2);
    ASSERT_TRUE(w.player()->IsDead());
    EXPECT_TRUE(w.controller().IsLevelOver());
    // A dead player crossing the finish completes nothing.
    w.PutPlayer({0, 1, 10});
    // Waiting for the failed screen lets the death run its course with the body lying in the
    // finish, where a wrong completion would have its chance.
    w.StepUntil([&] { return w.Shown("Failed"); });
    w.Step(30);
    EXPECT_FALSE(w.world->log().Contains("Player won"));
    EXPECT_FALSE(w.Shown("Complete"));
    EXPECT_EQ(w.store->GetInt(keys::TotalLevelsUnlocked), 0);
}

TEST(Triggers, ARespawnKeepsTheFacingAndStopsTheBodyAtTheRespawnPoint) {
    CareerWorld w(0, 0);
    w.BeginPlay();
    auto* cam = w.player()->playerCam.get();
    ASSERT_NE(cam, nullptr);
    // Turn to face +X, then fall fast into the zone.
    w.input->SetScript(engine::input::InputScript::Parse(std::to_string(w.input->frame() + 1) + " look 300 0\n"));
    // The scripted look arrives in the first of these frames; the yaw is read after the others
    // have passed.
    w.Step(3);
    const float yaw = cam->eulerAngles().y;
    // If the view had not turned, comparing the yaw after the respawn would prove nothing.
    ASSERT_GT(std::abs(yaw), 1);
    w.PutPlayer({0, 3, 40});
    // Falling at 20 and moving forward at 15 gives a speed of 25. Covering the 10 m from z 40 to z
    // 50 at that forward speed would take two thirds of a second, so arriving within two steps
    // means the body was moved there, and a speed below 1 means it was stopped.
    w.player()->rb->SetVelocity({0, -20, 15});
    w.Step(2);
    const common::Vec3 p = w.player()->transform().position();
    EXPECT_NEAR(p.z, 50, 0.6);
    EXPECT_NEAR(p.y, 3, 0.6);
    EXPECT_LT(w.player()->rb->velocity().magnitude(), 1);
    EXPECT_NEAR(cam->eulerAngles().y, yaw, 0.01);
    EXPECT_FALSE(w.controller().IsLevelOver());
}

// Coins: a row of them where the player stands, each paying once.
class Coins : public ::testing::Test {
protected:
    // All the coins share one position, so placing the player there once touches every one of them
    // in the same moment.
    void Place(int count) {
        for (int i = 0; i < count; ++i) {
            auto& coin = w.world->CreateObject("Coin" + std::to_string(i));
            coin.transform().SetPosition({-2, 1, 60});
            auto& shape = coin.AddComponent<engine::physics::BoxCollider>();
            shape.SetIsTrigger(true);
            coin.AddComponent<game::levels::Coin>();
        }
    }
    // GoogleTest builds a new fixture for each test, so the world and its count of coin writes
    // start afresh.
    CareerWorld w{0, 0};
};

TEST_F(Coins, EachPaysThirtyToThirtyNineOnceAndGoesAFifthOfASecondLater) {
    w.BeginPlay();
    // Forty coins put the range of 30 to 39 to the test many times over, not on a single amount.
    Place(40);
    // Starting from zero lets the balance be compared directly with the sum of what the coins
    // paid.
    w.coins->balance = 0;
    w.PutPlayer({-2, 1, 60});
    w.Step(2);
    // One write per coin: the payments are not gathered into one.
    EXPECT_EQ(w.coins->writes, 40);
    int total = 0;
    // Coins that have paid are still in the world here and hold the amount they paid, which is
    // what makes the sum possible. After the delay there would be nothing left to add up.
    for (auto* coin : w.world->FindObjectsOfType<game::levels::Coin>()) {
        EXPECT_GE(coin->coins, 30);
        EXPECT_LE(coin->coins, 39);
        total += coin->coins;
    }
    EXPECT_EQ(w.coins->balance, total);
    // Still there for a moment: touching again pays nothing.
    w.PutPlayer({-2, 1, 64});
    w.Step(2);
    w.PutPlayer({-2, 1, 60});
    w.Step(2);
    EXPECT_EQ(w.coins->writes, 40);
    w.Step(12);
    EXPECT_TRUE(w.world->FindObjectsOfType<game::levels::Coin>().empty());
}

TEST_F(Coins, ADeadPlayerCollectsNothing) {
    w.BeginPlay();
    Place(3);
    // Killed before being moved, so no coin is touched by a living player.
    w.player()->KillPlayer();
    w.PutPlayer({-2, 1, 60});
    w.Step(5);
    EXPECT_EQ(w.coins->writes, 0);
    EXPECT_EQ(w.world->FindObjectsOfType<game::levels::Coin>().size(), 3u);
}

TEST(Triggers, APackingObjectReleasesItsChildrenLastFirstAndGoes) {
    CareerWorld w(0, 0);
    // A parent at x 5 with two children: A at local x 1, and B with no position of its own.
    nlohmann::json scene = {{"objects",
                             {{{"name", "Pack"},
                               {"position", {5, 0, 0}},
                               {"components", {{{"type", "StartPlayer"}}}},
                               {"children", {{{"name", "A"}, {"position", {1, 0, 0}}}, {{"name", "B"}}}}}}}};
    w.world->scenes().LoadNowFromJson(scene, "Pack");
    w.Step();
    const auto& lines = w.world->log().lines();
    const auto one = std::find(lines.begin(), lines.end(), "removing child: 1");
    const auto zero = std::find(lines.begin(), lines.end(), "removing child: 0");
    ASSERT_NE(one, lines.end());
    ASSERT_NE(zero, lines.end());
    // Child 1 goes before child 0. Taking children from the end leaves the indices of the
    // remaining ones unchanged.
    EXPECT_LT(one, zero);
    EXPECT_EQ(w.world->Find("Pack"), nullptr);
    ASSERT_NE(w.world->Find("A"), nullptr);
    EXPECT_EQ(w.world->Find("A")->transform().parent(), nullptr);
    // The child keeps its place in the world when released: 5 + 1 = 6. Keeping only its local
    // position would put it at 1.
    EXPECT_NEAR(w.world->Find("A")->transform().position().x, 6, 1e-4);
}

}  // namespace
}  // namespace careertest
