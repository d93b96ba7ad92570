// The player's hand and the pickup states: choosing, refusing, throwing, dropping, and
// a thrown pickup's one lethal contact.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/game/combat/CombatFixture.h"

namespace game::combat {
namespace {

using common::Vec3;

struct ChoiceCase {
    const char* name;
    // Each offset is added to the hand's own position, so its length is the distance that decides
    // the choice. In the tie case (0, 0, 2) and (2, 0, 0) are both 2 away, and index 0 wins.
    std::vector<Vec3> offsets;  // from the hand, in listing order
    int expected;               // index of the chosen one
};

class PickupChoice : public CombatTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(PickupChoice, TheNearestListedPickupIsTakenAndTiesGoToTheEarlier) {
    LoadRange();
    std::vector<engine::core::GameObject*> guns;
    // Emptied first, so the candidates are exactly this case's guns in this case's order. The tie
    // rule depends on that order.
    hand->weapons.clear();
    for (Vec3 offset : GetParam().offsets) {
        guns.push_back(&Spawn("Pistol", hand->transform().position() + offset));
        hand->weapons.emplace_back(guns.back());
    }
    EXPECT_EQ(hand->GetWeapon(), guns[static_cast<size_t>(GetParam().expected)]);
    hand->Pickup();
    EXPECT_TRUE(hand->HasGun());
    EXPECT_EQ(hand->gun.get(), guns[static_cast<size_t>(GetParam().expected)]);
    EXPECT_EQ(hand->gun->layer(), *world.project().LayerIndex("Equipable"));
    // A held gun has no body of its own. The throw test below checks that one is back after the
    // release.
    EXPECT_EQ(hand->gun->GetComponent<engine::physics::Rigidbody>(), nullptr);
    EXPECT_TRUE(hand->gunScript->player);
}

INSTANTIATE_TEST_SUITE_P(Cases, PickupChoice,
                         ::testing::Values(ChoiceCase{"OnlyOneFarAway", {{30, 0, 0}}, 0},
                                           ChoiceCase{"NearerLater", {{3, 0, 0}, {1, 0, 0}}, 1},
                                           ChoiceCase{"TieGoesToTheEarlier", {{0, 0, 2}, {2, 0, 0}}, 0},
                                           ChoiceCase{"NearerFirst", {{1, 0, 0}, {0, 0, 2}, {3, 0, 0}}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatTest, TheNearestPickupHeldByAnEnemyBlocksThePickupWithoutFallingBackToTheNext) {
    LoadRange();
    auto& held = Spawn("Pistol", hand->transform().position() + Vec3{1, 0, 0});
    // Taken with false, so it counts as held by someone other than the player. At distance 1 it is
    // nearer than the free gun at 2, and Pickup gives up on it instead of trying the second.
    held.GetComponent<Pickup>()->PickupWeapon(false);
    auto& free = Spawn("Pistol", hand->transform().position() + Vec3{2, 0, 0});
    hand->weapons = {&held, &free};
    hand->Pickup();
    EXPECT_FALSE(hand->HasGun());
    EXPECT_EQ(hand->gun.get(), nullptr);
}

TEST_F(CombatTest, AThrowReleasesThePickupWhichCannotBeTakenBackForHalfASecond) {
    LoadRange();
    Pickup& gun = Hold("Pistol");
    // Read while the gun hangs in the hand, to show that neither leaving the parent nor being
    // taken again alters the size.
    const Vec3 scale = gun.transform().localScale();
    ASSERT_TRUE(gun.outline);
    EXPECT_FALSE(gun.outline->activeSelf());

    hand->Throw({});  // the zero vector only drops it (a death)
    EXPECT_FALSE(hand->HasGun());
    EXPECT_NE(gun.GetComponent<engine::physics::Rigidbody>(), nullptr);
    EXPECT_EQ(gun.gameObject().layer(), *world.project().LayerIndex("Gun"));
    EXPECT_EQ(gun.transform().parent(), nullptr);
    EXPECT_EQ(gun.transform().localScale(), scale);
    EXPECT_TRUE(gun.thrown);
    // pickedUp stays true after the release. That is what refuses the gun until the half second is
    // over, while readyToUse does not hold it back.
    EXPECT_TRUE(gun.pickedUp());
    EXPECT_TRUE(gun.readyToUse());

    // It lands at the player's feet, inside the hand's range, and is refused at first.
    Frames(20);
    EXPECT_FALSE(gun.thrown) << "the floor contact makes it harmless";
    // Proves the gun is in reach, so the refusal that follows cannot come from an empty list.
    ASSERT_TRUE(hand->HasWeapons());
    hand->Pickup();
    EXPECT_FALSE(hand->HasGun()) << "taken back within 0.5 s of the release";
    // A frame is 0.02 s: the first try came after 20 frames (0.4 s), and this makes 26 (0.52 s),
    // just past the half second.
    Frames(6);
    EXPECT_FALSE(gun.pickedUp());
    EXPECT_TRUE(gun.outline->activeSelf());
    hand->Pickup();
    EXPECT_TRUE(hand->HasGun());
    EXPECT_EQ(gun.transform().localScale(), scale);
}

TEST_F(CombatTest, ThrowingAnEmptyHandDoesNothing) {
    LoadRange();
    hand->Throw({0, 0, 1});
    EXPECT_FALSE(hand->HasGun());
    EXPECT_EQ(hand->gun.get(), nullptr);
}

TEST_F(CombatTest, AThrownPickupKillsTheFirstEnemyItTouchesAndOnlyIfNothingCameFirst) {
    LoadRange();
    TestKillable& first = Enemy({0, 1, 10});
    TestKillable& second = Enemy({0, 1, 14});
    // Dropped onto the first enemy: lethal, pushing along its muzzle axis (-X).
    auto& gun = Spawn("Pistol", {0, 2.6f, 10}, common::Quat::fromEuler(0, 90, 0));
    gun.GetComponent<Pickup>()->Drop();
    Frames(30);
    ASSERT_EQ(first.kills.size(), 1u);
    // The axis is read after all 30 frames, not at the moment of contact, so a tolerance of 5 in
    // 60 leaves room for a turn of nearly five degrees.
    EXPECT_NEAR((first.kills[0].force - -gun.transform().right() * 60).magnitude(), 0, 5);
    EXPECT_EQ(first.kills[0].gunDrop, (Vec3{0, 1, 0}));
    EXPECT_FALSE(gun.GetComponent<Pickup>()->thrown);

    // Dropped onto the floor first, then slid into the second enemy: harmless.
    auto& other = Spawn("Pistol", {0, 0.5f, 12});
    other.GetComponent<Pickup>()->Drop();
    Frames(30);
    // The enemy is 2 units further along Z. At 8 units per second the gun needs about a quarter of
    // a second to get there if nothing slows it, well inside the 40 frames.
    other.GetComponent<engine::physics::Rigidbody>()->SetVelocity({0, 0, 8});
    Frames(40);
    EXPECT_TRUE(second.kills.empty());
}

}  // namespace
}  // namespace game::combat
