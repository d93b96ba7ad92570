// The same seed and the same inputs give the same run: two worlds stepping one shared
// scene of falling, colliding bodies end in bit-identical states.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsScenes.h"

using namespace engine;
using namespace engine::physics::scenes;

namespace {

std::uint64_t RunAndHash(std::uint64_t seed) {
    core::World w({.contentDir = {}, .headless = true, .seed = seed});
    w.log().SetEcho(false);
    w.AddSubsystem<physics::PhysicsWorld>(w);
    AddFloor(w);
    for (int i = 0; i < 40; ++i) {
        const Vec3 p{w.random().Range(-3.0f, 3.0f), 1.0f + i * 0.6f, w.random().Range(-3.0f, 3.0f)};
        if (i % 2) AddBall(w, "ball", p, w.random().Range(0.2f, 0.6f));
        else AddBox(w, "box", p, Vec3::one() * w.random().Range(0.3f, 1.0f));
    }
    w.Run(300, 1.0f / 60.0f);
    // FNV-1a over every object's position and rotation bits.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xff)) * 1099511628211ull;
    };
    for (auto& o : w.objects()) {
        auto p = o->transform().position();
        auto q = o->transform().rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(f);
    }
    return h;
}

}  // namespace

TEST(Determinism, TheSameSeedReplaysTheSameStateHash) {
    EXPECT_EQ(RunAndHash(7), RunAndHash(7));
    EXPECT_NE(RunAndHash(7), RunAndHash(8));
}
