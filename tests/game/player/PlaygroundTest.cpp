// The PlayerTest playground played headless with the lap script the runner uses
// (kinetic --headless --scene PlayerTest --input tests/game/player/PlayerTestLap.input).
#include <string>

#include "tests/game/player/PlayerFixture.h"

namespace game::player {
namespace {

TEST_F(PlayerTest, TheLapRunsWallRunsSlidesAndStopsOnThePlayground) {
    world.scenes().LoadNow("PlayerTest");
    player = PlayerMovement::Instance;
    ASSERT_NE(player, nullptr);
    body = player->GetRb();
    input.SetScript(engine::input::InputScript::Load(std::string(KINETIC_SOURCE_DIR) +
                                                     "/tests/game/player/PlayerTestLap.input"));
    float topSpeed = 0;
    int wallRunFrames = 0, slideFrames = 0;
    float wallRunX = 0;
    for (int frame = 0; frame < 600; ++frame) {
        world.Step(1.0f / 60);
        const common::Vec3 v = velocity();
        if (player->grounded && !player->IsCrouching()) topSpeed = std::max(topSpeed, std::sqrt(v.x * v.x + v.z * v.z));
        if (state().wallRunning()) {
            ++wallRunFrames;
            wallRunX = body->transform().position().x;
        }
        if (player->IsCrouching() && player->grounded) ++slideFrames;
        if (frame == 470) {
            EXPECT_LT(v.magnitude(), 0.1f) << "braked to a stop with the controls released";
        }
    }
    // Capped at walkSpeed every step, then pushed for one step (0.6) before the next cap;
    // a slide may go faster, so it is left out.
    EXPECT_GT(topSpeed, 19.5f);
    EXPECT_LT(topSpeed, 21);
    EXPECT_TRUE(world.log().Contains("jumping"));
    EXPECT_GT(wallRunFrames, 30) << "ran along the corridor's right wall";
    EXPECT_NEAR(wallRunX, 4, 0.05f) << "against the wall's face at x = 4.5";
    EXPECT_GT(slideFrames, 40);
    EXPECT_FALSE(player->IsDead());
    EXPECT_NEAR(body->transform().position().y, 1, 0.05f) << "standing on the floor at the end";
}

}  // namespace
}  // namespace game::player
