// The grab tool: reach, the spring toward the hold point, the tapered line, release.
#include <gtest/gtest.h>

#include "engine/physics/SpringJoint.h"
#include "engine/render/LineRenderer.h"
#include "game/player/GrabTool.h"
#include "tests/game/player/PlayerFixture.h"

namespace game::player {
namespace {

using common::Vec3;
using engine::core::Json;

// A loose crate on the "Object" layer whose near face lies `distance` ahead of the eye.
Json Crate(float eyeY, float distance) {
    // The box is placed by its centre and is 1 deep, so half a unit is added: a distance of 4 puts
    // the centre at 4.5 and the near face at 4.
    Json crate = Box("Crate", {0, eyeY, distance + 0.5f}, {1, 1, 1}, {}, "Object");
    // The drags 3 and 2 differ from the values expected during a grab and after it, so both
    // changes show up.
    crate["components"].push_back({{"type", "Rigidbody"}, {"useGravity", false}, {"drag", 3}, {"angularDrag", 2}});
    return crate;
}

// The pair holds the distance to the crate's near face and whether the grab must succeed.
class GrabReach : public PlayerTest, public ::testing::WithParamInterface<std::pair<float, bool>> {};

TEST_P(GrabReach, TheGrabRayReachesEightUnits) {
    Load(Json::array({Floor(), Crate(1.75f, GetParam().first)}));
    Face(0);
    Frames(1);
    Script("0 press Fire1");
    Frames(1);
    auto* grab = player->GetComponent<GrabTool>();
    ASSERT_NE(grab, nullptr);
    EXPECT_EQ(grab->IsGrabbing(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Distances, GrabReach,
                         ::testing::Values(std::pair{7.5f, true}, std::pair{8.5f, false}));

TEST_F(PlayerTest, AGrabHoldsOnASpringWithATaperedLineAndReleaseRestoresDrag) {
    Load(Json::array({Floor(), Crate(1.75f, 4)}));
    Face(0);
    Frames(1);
    // Held for frames 0 to 29. The test runs 1, 10 and 20 frames, 31 in all, so the last one sees
    // the release.
    Script("0-29 hold Fire1");
    Frames(1);
    auto* grab = player->GetComponent<GrabTool>();
    ASSERT_TRUE(grab->IsGrabbing());
    // Fetched while the grab lasts, so the crate can still be examined after the release.
    engine::physics::Rigidbody* crate = grab->objectGrabbing.get();
    EXPECT_FLOAT_EQ(crate->drag, 1);
    EXPECT_FLOAT_EQ(crate->angularDrag, 5);
    auto* joint = crate->GetComponent<engine::physics::SpringJoint>();
    ASSERT_NE(joint, nullptr);
    EXPECT_FLOAT_EQ(joint->spring, 40);
    EXPECT_FLOAT_EQ(joint->damper, 4);
    EXPECT_FLOAT_EQ(joint->massScale, 5);

    Frames(10);
    const auto* cam = player->GetPlayerCamTransform();
    // The spring pulls toward a point 5.5 ahead of the camera, not to where the crate was taken,
    // so this crate is drawn outward from 4.5.
    EXPECT_NEAR((joint->connectedAnchor - (cam->position() + cam->forward() * 5.5f)).magnitude(), 0, 1e-3f);
    auto* line = crate->GetComponent<engine::render::LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->startWidth, 0);
    // The far end widens with the crate's speed: 4 units per second would give 0.03.
    EXPECT_NEAR(line->endWidth, crate->velocity().magnitude() * 0.0075f, 1e-3f);
    // The ends have caught up with the body and the hold point.
    EXPECT_NEAR((line->GetPosition(0) - crate->transform().position()).magnitude(), 0, 0.3f);

    Frames(20);  // released after frame 29
    EXPECT_FALSE(grab->IsGrabbing());
    // Release sets fixed values, 0 and 0.05, and not the 3 and 2 the crate was loaded with.
    EXPECT_FLOAT_EQ(crate->drag, 0);
    EXPECT_FLOAT_EQ(crate->angularDrag, 0.05f);
    EXPECT_EQ(crate->GetComponent<engine::physics::SpringJoint>(), nullptr);
    EXPECT_EQ(crate->GetComponent<engine::render::LineRenderer>(), nullptr);
}

}  // namespace
}  // namespace game::player
