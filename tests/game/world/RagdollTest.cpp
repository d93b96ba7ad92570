// The ragdoll switch: recorded bodies and joints come back once, with the authored
// masses and the fixed joint hierarchy, and the limbs become lethal props.
#include "engine/physics/CharacterJoint.h"
#include "game/world/Object.h"
#include "game/world/RagdollController.h"
#include "tests/game/world/WorldFixture.h"

namespace game::world {
namespace {

using engine::physics::CharacterJoint;
using engine::physics::Rigidbody;

TEST(RagdollJointTable, ConnectsEachLimbToItsParentLimb) {
    // Indices follow the limb order of BuildRagdoll. The upper arms, 6 and 8, hang on the hips at
    // 0 and not on the torso at 5, while the head, 10, hangs on the torso. Entries 11 and 12 lie
    // beyond the eleven limbs and give 0.
    const int expected[] = {0, 0, 1, 0, 3, 0, 0, 6, 0, 8, 5, 0, 0};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(RagdollController::FindConnectedBody(i), expected[i]) << "limb " << i;
}

class RagdollTest : public WorldTest {
protected:
    // The listener is attached before the two steps, so a kill raised while the body settles would
    // also be counted.
    void SetUp() override {
        Floor();
        body = BuildRagdoll(world, "Enemy", {0, 0, 0});
        ragdoll = body.root->GetComponent<RagdollController>();
        killed = game::core::GameFloor::Of(world).enemyKilled.Listen([this](engine::core::GameObject&) { ++kills; });
        Frames(2);
    }

    RagdollBody body;
    RagdollController* ragdoll = nullptr;
    int kills = 0;
    // Declared last, so it is destroyed first, before `kills`, which its listener writes, and
    // before the world in the base class.
    game::core::GameFloor::Event<engine::core::GameObject&>::Subscription killed;
};

TEST_F(RagdollTest, TheLivingBodyHasNoLimbBodiesOrJointsButKeepsTheRecord) {
    for (auto* limb : body.limbs) {
        EXPECT_EQ(limb->GetComponent<Rigidbody>(), nullptr) << limb->name;
        EXPECT_EQ(limb->GetComponent<CharacterJoint>(), nullptr) << limb->name;
    }
    ASSERT_EQ(ragdoll->mass.size(), 11u);
    EXPECT_EQ(ragdoll->axis[0], Vec3{}) << "the root limb has no joint";
    // Masses and axes carry the limb's index, so a record stored under the wrong limb shows up:
    // limb 5 must give mass 1.5 and axis (5, 0, 0).
    for (int i = 1; i < 11; ++i) {
        EXPECT_FLOAT_EQ(ragdoll->mass[static_cast<size_t>(i)], 1 + i / 10.0f);
        EXPECT_EQ(ragdoll->axis[static_cast<size_t>(i)], (Vec3{static_cast<float>(i), 0, 0}));
        EXPECT_EQ(ragdoll->swingAxis[static_cast<size_t>(i)], (Vec3{0, static_cast<float>(i), 0}));
    }
    EXPECT_FALSE(ragdoll->IsRagdoll());
    EXPECT_NE(body.root->GetComponent<Rigidbody>(), nullptr) << "the root's own body stays until the switch";
}

TEST_F(RagdollTest, TheSwitchRebuildsBodiesAndJointsOnceAndTurnsLimbsIntoProps) {
    ragdoll->MakeRagdoll({0, 0, 300});
    ragdoll->MakeRagdoll({0, 0, -3000});  // a second killer in the same step changes nothing
    EXPECT_TRUE(ragdoll->IsRagdoll());
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(body.root->GetComponent<Rigidbody>(), nullptr);
    for (int i = 0; i < 11; ++i) {
        auto* limb = body.limbs[static_cast<size_t>(i)];
        // Exactly one body each: a second rebuild by the repeated call could leave two.
        ASSERT_EQ(limb->GetComponents<Rigidbody>().size(), 1u) << limb->name;
        EXPECT_FLOAT_EQ(limb->GetComponent<Rigidbody>()->mass(), 1 + i / 10.0f) << limb->name;
        EXPECT_EQ(limb->layer(), Layer("Object"));
        ASSERT_NE(limb->GetComponent<Object>(), nullptr);
        EXPECT_TRUE(limb->GetComponent<Object>()->hitReady);
        auto joints = limb->GetComponents<CharacterJoint>();
        if (i == 0) {
            EXPECT_TRUE(joints.empty());
            continue;
        }
        ASSERT_EQ(joints.size(), 1u) << limb->name;
        auto* to = body.limbs[static_cast<size_t>(RagdollController::FindConnectedBody(i))];
        // Compared with the body the parent limb has now, since the originals were removed while
        // the enemy lived.
        EXPECT_EQ(joints[0]->connectedBody.get(), to->GetComponent<Rigidbody>()) << limb->name;
        EXPECT_EQ(joints[0]->axis, (Vec3{static_cast<float>(i), 0, 0}));
        EXPECT_EQ(joints[0]->anchor, (Vec3{0, 0.5f, i / 100.0f}));
        EXPECT_TRUE(joints[0]->autoConfigureConnectedAnchor);
    }
    Frames(1);
    // The same force on every limb: Δv = F·dt/m, along +Z only from the first call.
    for (int i = 0; i < 11; ++i) {
        auto* rb = body.limbs[static_cast<size_t>(i)]->GetComponent<Rigidbody>();
        // The sign tells the calls apart: 300 alone gives the torso 300 · 0.02 / 1.5 = 4 along +Z,
        // while 300 and -3000 together would push the limbs backwards.
        EXPECT_GT(rb->velocity().z, 0) << body.limbs[static_cast<size_t>(i)]->name;
    }
    // Two seconds of falling; the torso starts at height 1.4 and z = 0.
    Frames(100);
    EXPECT_LT(body.limbs[5]->transform().position().y, 0.8f) << "the body collapsed";
    EXPECT_GT(body.limbs[5]->transform().position().z, 0.3f) << "and was pushed";
}

}  // namespace
}  // namespace game::world
