// Killing an enemy by sliding or flying into it: only while sliding or airborne, from
// speed 3, a live enemy once, with the push of each way.
#include "engine/physics/BoxCollider.h"
#include "engine/core/FieldCodecs.h"
#include "game/core/IKillable.h"
#include "tests/game/player/PlayerFixture.h"

namespace game::player {
namespace {

using common::Vec3;

// A killable served on an enemy-layer box; records the kill it was given.
class RecordingKillable final : public engine::core::Behaviour, public game::core::IKillable {
public:
    int kills = 0;
    bool dead = false;
    Vec3 force, gunDrop;
    bool IsDead() const override { return dead; }
    void Kill(Vec3 f, Vec3 drop) override {
        ++kills;
        dead = true;
        force = f;
        gunDrop = drop;
    }
};

class BodyKillTest : public PlayerTest {
protected:
    // A tall enemy box ahead along +Z whose near face is at z = 3.
    RecordingKillable& Enemy(bool dead = false) {
        auto& enemy = world.CreateObject("Enemy");
        enemy.SetLayer(*world.project().LayerIndex("Enemy"));
        enemy.transform().SetPosition({0, 1, 3.5f});
        enemy.transform().SetLocalScale({4, 4, 1});
        enemy.AddComponent<engine::physics::BoxCollider>();
        auto& k = enemy.AddComponent<RecordingKillable>();
        k.dead = dead;
        return k;
    }
};

TEST_F(BodyKillTest, ASlidePushesWithFortyPointEightTimesTheVelocity) {
    Load(engine::core::Json::array({Floor()}));
    auto& enemy = Enemy();
    Frames(10);
    body->SetVelocity({0, 0, 8});
    Script("0 press Crouch");
    for (int i = 0; i < 40 && !enemy.kills; ++i) Frames(1);
    ASSERT_EQ(enemy.kills, 1);
    // The push runs along the velocity the body arrived with; the gun drop is its unit × 2.
    const Vec3 dir = enemy.gunDrop / 2.0f;
    EXPECT_NEAR(dir.magnitude(), 1, 1e-4f);
    const float speed = enemy.force.magnitude() / 40.8f;
    EXPECT_NEAR(common::dot(enemy.force.normalized(), dir), 1, 1e-4f);
    EXPECT_GT(speed, 3);
    EXPECT_LT(speed, 12) << "the slide's own speed, not a fixed push";
}

struct AirCase {
    float speed;
    bool kills;
};

class AirKill : public BodyKillTest, public ::testing::WithParamInterface<AirCase> {};

TEST_P(AirKill, PushesWith250AlongTheFlightFromSpeedThree) {
    Load(engine::core::Json::array());
    auto& enemy = Enemy();
    Float({0, 1, 0}, {0, 0, GetParam().speed});
    for (int i = 0; i < 100 && !enemy.kills; ++i) Frames(1);
    EXPECT_EQ(enemy.kills, GetParam().kills ? 1 : 0);
    if (!GetParam().kills) return;
    EXPECT_NEAR(enemy.force.magnitude(), 250, 1e-2f);
    EXPECT_NEAR(enemy.force.z, 250, 0.5f);
    EXPECT_NEAR(enemy.gunDrop.magnitude(), 2, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, AirKill,
                         ::testing::Values(AirCase{2.5f, false}, AirCase{3.5f, true}, AirCase{30, true}));

TEST_F(BodyKillTest, WalkingIntoAnEnemyKillsNothing) {
    Load(engine::core::Json::array({Floor()}));
    auto& enemy = Enemy();
    Frames(10);
    Script("0-60 axis Vertical 1");
    Frames(60);
    EXPECT_EQ(enemy.kills, 0);
}

TEST_F(BodyKillTest, FlyingIntoADeadEnemyKillsNothing) {
    Load(engine::core::Json::array());
    auto& corpse = Enemy(/*dead=*/true);
    Float({0, 1, 0}, {0, 0, 20});
    Frames(30);
    EXPECT_EQ(corpse.kills, 0);
}

}  // namespace
}  // namespace game::player
