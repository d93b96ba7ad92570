#include <gtest/gtest.h>

#include "tests/game/player/PlayerFixture.h"

namespace game::player {
namespace {

using common::Vec3;
using engine::core::Json;

// The aim ray runs from the camera along +Z (the player faces yaw 0).
struct AimCase {
    const char* name;
    std::vector<std::pair<float, const char*>> boxes;  // (z of the near face, layer)
    float expectedZ;                                   // < 0: 100 ahead
};

class AimPointTest : public PlayerTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimPointTest, TheAimPointFollowsTheHittableLayers) {
    Json level = Json::array({Floor()});
    int i = 0;
    for (auto [z, layer] : GetParam().boxes)
        level.push_back(Box("Target" + std::to_string(i++), {0, 1.75f, z + 0.5f}, {4, 4, 1}, {}, layer));
    Load(level);
    Face(0);
    Frames(1);
    const auto* cam = player->GetPlayerCamTransform();
    const Vec3 aim = player->HitPoint();
    if (GetParam().expectedZ < 0) {
        EXPECT_NEAR((aim - (cam->position() + cam->forward() * 100)).magnitude(), 0, 1e-3f);
    } else {
        EXPECT_NEAR(aim.z, GetParam().expectedZ, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AimPointTest,
    ::testing::Values(AimCase{"Sky", {}, -1},
                      // Without a grab tool the aim still stops at walls.
                      AimCase{"Wall", {{10, "Ground"}}, 10},
                      // An enemy behind a nearer wall still wins.
                      AimCase{"EnemyBehindWall", {{10, "Ground"}, {20, "Enemy"}}, 20},
                      AimCase{"EnemyInFront", {{10, "Enemy"}, {20, "Ground"}}, 10},
                      // Layers outside the mask do not stop the ray.
                      AimCase{"IgnoredLayer", {{10, "TransparentFX"}}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::player
