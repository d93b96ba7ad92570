/*
 * Checks that a camera shake moves the camera around its rest pose and leaves no trace when it
 * ends, and that the noise function is smooth and bounded. The shaker tests share a small world
 * with one camera under a rig, start shakes through ShakeOnce or StartShake, and step frames of
 * 0.02 s. The rest pose is compared bit for bit in value, with no tolerance, so a shaker that only
 * subtracts its last offset and gathers rounding errors would fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/World.h"
#include "engine/fx/CameraShaker.h"
#include "engine/fx/PerlinNoise.h"

using common::Quat;
using common::Vec3;
using engine::fx::CameraShaker;

namespace {

// A camera object (child of a rig) at a rest pose, with a shaker.
struct ShakeWorld {
    // Owns the objects that camera and shaker point into, so both pointers are valid only as long
    // as the world is.
    std::unique_ptr<engine::core::World> world;
    engine::core::Transform* camera = nullptr;
    CameraShaker* shaker = nullptr;
    const Vec3 restPos{1, 2, 3};
    const Quat restRot = Quat::fromEuler(10, 20, 0);

    ShakeWorld() {
        world = std::make_unique<engine::core::World>(
            engine::core::WorldConfig{.contentDir = engine::core::DefaultContentDir(), .headless = true});
        world->log().SetEcho(false);
        auto& rig = world->CreateObject("Rig");
        auto& cam = world->CreateObject("Camera", &rig.transform());
        camera = &cam.transform();
        camera->SetLocalPositionAndRotation(restPos, restRot);
        shaker = &cam.AddComponent<CameraShaker>();
        world->Step(0.02f);  // Start
    }
    // Exact float comparison on purpose: a pose that is merely close to the rest pose counts as
    // moved.
    bool AtRest() const {
        const Vec3 p = camera->localPosition();
        const Quat q = camera->localRotation();
        return p.x == restPos.x && p.y == restPos.y && p.z == restPos.z && q.x == restRot.x && q.y == restRot.y &&
               q.z == restRot.z && q.w == restRot.w;
    }
};

}  // namespace

TEST(CameraShaker, AOneShotShakeMovesTheCameraThenEndsExactlyAtRest) {
    struct Case {
        float magnitude, roughness, fadeIn, fadeOut;
    };
    for (const Case c : {Case{3, 2, 0.1f, 0.6f}, Case{20, 2, 0.4f, 0.5f}, Case{5.5f, 1.2f, 0, 0.3f}, Case{2, 0.2f, 0.25f, 0}}) {
        SCOPED_TRACE(std::to_string(c.magnitude) + " " + std::to_string(c.fadeIn) + " " + std::to_string(c.fadeOut));
        ShakeWorld w;
        auto handle = w.shaker->ShakeOnce(c.magnitude, c.roughness, c.fadeIn, c.fadeOut);
        int movedFrames = 0;
        // Frames for both fades plus 2 spare ones for the rounding down. The last case lasts 0.25
        // s, which is 12.5 frames, cut to 12, so 14 are run.
        const int frames = static_cast<int>((c.fadeIn + c.fadeOut) / 0.02f) + 2;
        for (int i = 0; i < frames; ++i) {
            w.world->Step(0.02f);
            movedFrames += !w.AtRest();
        }
        EXPECT_GT(movedFrames, 0);
        EXPECT_TRUE(w.AtRest());
        EXPECT_EQ(w.shaker->shakeCount(), 0u);
        EXPECT_FALSE(handle.active());
    }
}

TEST(CameraShaker, ZeroMagnitudeMovesNothing) {
    ShakeWorld w;
    w.shaker->ShakeOnce(0, 2, 0.1f, 0.6f);
    w.shaker->StartShake(0, 0.04f, 0.1f);
    for (int i = 0; i < 50; ++i) {
        w.world->Step(0.02f);
        ASSERT_TRUE(w.AtRest()) << "frame " << i;
    }
    // After 50 frames, 1 s, the one-shot of 0.7 s is gone. A shake of zero magnitude still counts
    // as running until it is ended.
    EXPECT_EQ(w.shaker->shakeCount(), 1u);  // the continuous one keeps running
}

TEST(CameraShaker, AContinuousShakeHoldsUntilFadedOutAndShakesSum) {
    ShakeWorld w;
    auto steady = w.shaker->StartShake(1, 3, 0.1f);
    w.world->Run(100, 0.02f);
    ASSERT_TRUE(steady.active());
    // Offsets stay small and centred on the rest pose: no drift after a long shake.
    const float offset = (w.camera->localPosition() - w.restPos).magnitude();
    EXPECT_GT(offset, 0);
    // If each axis stays within 0.5 * 0.15 = 0.075, the length of the offset is at most 0.075 *
    // sqrt(3), about 0.13.
    EXPECT_LT(offset, 0.5f * 0.15f * std::sqrt(3.0f) + 1e-4f);

    auto once = w.shaker->ShakeOnce(4, 3, 0, 0.2f);
    EXPECT_EQ(w.shaker->shakeCount(), 2u);
    // 12 frames are 0.24 s, just past the 0.2 s fade, so only the one-shot ends and the steady
    // shake remains.
    w.world->Run(12, 0.02f);
    EXPECT_FALSE(once.active());
    EXPECT_EQ(w.shaker->shakeCount(), 1u);

    steady.StartFadeOut(0.1f);
    w.world->Run(6, 0.02f);
    EXPECT_TRUE(w.AtRest());
    EXPECT_EQ(w.shaker->shakeCount(), 0u);
}

TEST(CameraShaker, APoseWrittenByOtherCodeBecomesTheNewRest) {
    ShakeWorld w;
    auto h = w.shaker->StartShake(2, 2, 0);
    w.world->Run(5, 0.02f);
    // The game re-places the camera during the shake; the shake continues around it.
    const Vec3 moved{5, 5, 5};
    w.camera->SetLocalPosition(moved);
    w.world->Step(0.02f);
    // The old rest pose is about 5.4 units away from the new one, so a shaker still centred on it
    // could not pass this limit.
    EXPECT_LT((w.camera->localPosition() - moved).magnitude(), 0.5f);
    EXPECT_EQ(w.shaker->restPosition().x, moved.x);
    h.Stop();
    w.world->Step(0.02f);
    EXPECT_EQ(w.camera->localPosition().x, moved.x);
    EXPECT_EQ(w.camera->localPosition().z, moved.z);
    // Only the position was written from outside, so the rotation must return to its first rest
    // value.
    EXPECT_EQ(w.camera->localRotation().w, w.restRot.w);
}

TEST(CameraShaker, MainIsTheFirstEnabledShaker) {
    ShakeWorld w;
    EXPECT_EQ(CameraShaker::Main(*w.world), w.shaker);
    w.shaker->SetEnabled(false);
    EXPECT_EQ(CameraShaker::Main(*w.world), nullptr);
}

TEST(PerlinNoise, IsContinuousBoundedAndZeroOnTheLattice) {
    float maxAbs = 0, maxStep = 0;
    // Samples x from -20 to just under 20 along a waving y, so negative cells and cell borders are
    // crossed too.
    for (int i = 0; i < 4000; ++i) {
        const float x = i * 0.01f - 20, y = std::sin(i * 0.003f) * 7;
        const float n = engine::fx::PerlinNoise(x, y);
        maxAbs = std::max(maxAbs, std::abs(n));
        maxStep = std::max(maxStep, std::abs(n - engine::fx::PerlinNoise(x + 0.01f, y)));
    }
    EXPECT_LE(maxAbs, 1.0f);
    // Guards against a function that passes the other limits by being nearly flat.
    EXPECT_GT(maxAbs, 0.3f);
    // A change below 0.05 over a step of 0.01 in x bounds the slope at about 5; a jump at a cell
    // border would exceed it.
    EXPECT_LT(maxStep, 0.05f);
    EXPECT_EQ(engine::fx::PerlinNoise(3, -4), 0.0f);
}
