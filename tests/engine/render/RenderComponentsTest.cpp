/*
 * Exercises the render components in a world without a window, so what is checked is their state
 * and arithmetic, not pixels. Components come either from a JSON scene or from AddComponent.
 * Particles and trails are then driven directly through Simulate, Emit and Record with chosen
 * times, which keeps the results independent of frame timing.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine::render {
namespace {

using common::Vec3;
using core::Json;

// gtest builds a new fixture for each test, so every test starts with its own empty world and no
// camera or settings object carries over.
struct HeadlessWorld : testing::Test {
    core::World world{{.contentDir = core::DefaultContentDir(), .headless = true}};
};

using RenderComponents = HeadlessWorld;

// Scenes with every render component load the same without a window.
TEST_F(RenderComponents, SceneFileSetsEveryComponentWithoutAWindow) {
    // The asset strings carry a kind before the colon, such as "mesh:" or "material:"; the checks
    // below follow some of them to the loaded mesh, texture or shader.
    world.scenes().LoadNowFromJson(Json::parse(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "components": [
        {"type": "Camera", "fieldOfView": 80, "clearFlags": "SolidColor", "backgroundColor": [0, 0, 1]}]},
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "intensity": 0.1, "shadows": "Hard"}]},
      {"name": "Box", "scale": [2, 1, 3], "components": [
        {"type": "MeshRenderer", "mesh": "mesh:cube", "material": "material:grid", "color": [1, 0, 0]}]},
      {"name": "Rope", "components": [{"type": "LineRenderer", "positions": [[0, 0, 0], [1, 2, 3]], "startWidth": 0.05,
        "numCapVertices": 10, "numCornerVertices": 10, "material": "material:Sprites/Default"}]},
      {"name": "Bullet", "components": [{"type": "TrailRenderer", "time": 0.3, "startColor": [0, 0, 1]},
                                        {"type": "SpriteRenderer", "sprite": "texture:circle", "billboard": true}]},
      {"name": "Lines", "components": [{"type": "ParticleSystem", "rateOverTime": 0, "shape": "Box",
        "simulationSpace": "World", "renderMode": "Stretched", "material": "material:additive"}]},
      {"name": "Post", "components": [{"type": "PostProcessVolume", "motionBlur": true, "shutterAngle": 50}]},
      {"name": "Env", "components": [{"type": "RenderSettings", "skybox": "sky:night", "fog": true, "fogMode": "Linear"}]}
    ]})"),
                                   "Test");
    Camera* cam = Camera::main(world);
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->fieldOfView, 80);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(world.Find("Sun")->GetComponent<Light>()->shadows, LightShadows::Hard);

    auto* box = world.Find("Box")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(box->sharedMesh);
    // Four vertices for each of six faces: corners are not shared, as each face needs its own
    // normals.
    EXPECT_EQ(box->sharedMesh->vertexCount(), 24);
    ASSERT_TRUE(box->material().mainTexture);
    EXPECT_EQ(box->material().mainTexture->name, "grid");

    auto* rope = world.Find("Rope")->GetComponent<LineRenderer>();
    EXPECT_EQ(rope->positionCount(), 2);
    EXPECT_EQ(rope->GetPosition(1), Vec3(1, 2, 3));
    ASSERT_TRUE(rope->material);
    // STREQ compares the text; a plain EQ on C strings would compare pointers.
    EXPECT_STREQ(rope->material->shaderName(), "Sprites/Default");

    auto* ps = world.Find("Lines")->GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->shape, ParticleShape::Box);
    EXPECT_EQ(ps->material->shader(), ShaderKind::ParticlesAdditive);
    // The speed-line effect drives the rate every frame, headless too.
    ps->rateOverTime = 37.5f;
    world.Step(0.02f);
    EXPECT_EQ(ps->rateOverTime, 37.5f);

    EXPECT_EQ(world.Find("Post")->GetComponent<PostProcessVolume>()->shutterAngle, 50);
    RenderSettings* env = RenderSettings::Find(world);
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->skybox.name(), "night");
    // Addresses are compared: Of has to hand back the component in the scene, not a separate set
    // of defaults.
    EXPECT_EQ(&RenderSettings::Of(world), env);
}

TEST_F(RenderComponents, UnknownAssetsAreRefused) {
    for (const char* field : {R"("mesh": "mesh:teapot")", R"("material": "material:nope")"}) {
        // The field is spliced into an otherwise valid scene, so the unknown asset name is the one
        // thing that can make loading fail.
        const std::string doc = std::string(R"({"objects": [{"name": "X", "components": [{"type": "MeshRenderer", )") +
                                field + "}]}]}";
        EXPECT_THROW(world.scenes().LoadNowFromJson(Json::parse(doc), "Bad"), core::ContentError) << field;
    }
}

TEST_F(RenderComponents, MainCameraPrefersTheTaggedEnabledOne) {
    auto& first = world.CreateObject("First").AddComponent<Camera>();
    // With no tagged camera, an enabled untagged one serves as the main camera.
    EXPECT_EQ(Camera::main(world), &first);
    auto& tagged = world.CreateObject("Tagged");
    tagged.tag = "MainCamera";
    auto& main = tagged.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(world), &main);
    // The tag counts only while the camera is enabled; switching it off brings back the untagged
    // one, and with both off the result is null.
    main.SetEnabled(false);
    EXPECT_EQ(Camera::main(world), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(world), nullptr);
}

// Looking along +Z, +X is to the right and +Y up; a wider view shows things smaller.
TEST_F(RenderComponents, CameraProjectsWithOurHandedness) {
    auto& go = world.CreateObject("Cam");
    go.transform().SetPosition({0, 1, -10});
    auto& cam = go.AddComponent<Camera>();
    // The point lies on the view axis, 10 units ahead of the camera: x and y are 0.5, the middle
    // of the viewport, and z is the distance in world units.
    const Vec3 ahead = cam.WorldToViewportPoint({0, 1, 0});
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-3f);
    const Vec3 rightUp = cam.WorldToViewportPoint({1, 2, 0});
    EXPECT_GT(rightUp.x, 0.5f);
    EXPECT_GT(rightUp.y, 0.5f);
    cam.fieldOfView = 100;
    // The point is right of the middle, so shrinking its offset in the wider view brings x closer
    // to 0.5, which is a smaller value.
    EXPECT_LT(cam.WorldToViewportPoint({1, 2, 0}).x, rightUp.x);
    EXPECT_LT(cam.WorldToViewportPoint({0, 1, -20}).z, 0);  // behind

    go.transform().SetEulerAngles({0, 90, 0});  // now looking along +X
    // Out to the world and back again: the two conversions must undo each other, also with the
    // camera turned and at a depth of 5.
    const Vec3 back = cam.ViewportToWorldPoint({0.25f, 0.75f, 5});
    const Vec3 again = cam.WorldToViewportPoint(back);
    EXPECT_NEAR(again.x, 0.25f, 1e-4f);
    EXPECT_NEAR(again.y, 0.75f, 1e-4f);
    EXPECT_NEAR(again.z, 5.0f, 1e-3f);
    // The round trip alone would also pass if both conversions shared the same wrong direction.
    // This fixed point, 5 units along +X from the camera, pins down where it really looks.
    EXPECT_NEAR(cam.WorldToViewportPoint({5, 1, -10}).x, 0.5f, 1e-5f);
}

TEST_F(RenderComponents, MeshCopyIsMadeOnceAndLeavesTheSharedMeshAlone) {
    auto& mr = world.CreateObject("Box").AddComponent<MeshRenderer>();
    mr.sharedMesh = {"cube", Mesh::Primitive("cube")};
    // The first call makes the renderer's own copy, which can be edited without touching other
    // users of the cube. Later calls must return the same pointer, or edits made through an
    // earlier one would be lost.
    Mesh* own = mr.mesh();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, Mesh::Primitive("cube").get());
    EXPECT_EQ(own->name, "Cube Instance");
    EXPECT_EQ(mr.mesh(), own);
}

TEST_F(RenderComponents, ParticlesEmitAtTheRateUpToTheirLimitAndDie) {
    auto& ps = world.CreateObject("Fx").AddComponent<ParticleSystem>();
    ps.rateOverTime = 50;
    ps.startLifetime = 2;
    ps.Simulate(1.0f);
    // 50 per second for one second; none has reached its lifetime of 2 yet. The tolerance of 1
    // allows for rounding at the last emission.
    EXPECT_NEAR(ps.particleCount(), 50, 1);
    ps.maxParticles = 60;
    // Another 50 would make about 100, so emission has to stop at the limit of 60.
    ps.Simulate(1.0f);
    EXPECT_EQ(ps.particleCount(), 60);
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    // Stop ends emission but leaves live particles to age. 2.1 s is longer than a whole lifetime,
    // so even the youngest is gone.
    ps.Simulate(2.1f);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(RenderComponents, WorldSpaceParticlesStayBehindAMovingEmitter) {
    auto& go = world.CreateObject("Fx");
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.rateOverTime = 0;
    ps.startSpeed = 0;
    // With no speed and a tiny shape the particle starts within 0.01 of the emitter, well inside
    // the 0.05 tolerance below.
    ps.shapeRadius = 0.01f;
    for (auto space : {ParticleSpace::World, ParticleSpace::Local}) {
        go.transform().SetPosition({0, 0, 0});
        // Removes the particle of the previous round, so that at(0) below is the one emitted in
        // the current space.
        ps.Clear();
        ps.simulationSpace = space;
        ps.Emit(1);
        // The emitter moves after emission: a world-space particle stays at 0, a local one is
        // carried along to 10.
        go.transform().SetPosition({10, 0, 0});
        const float x = ps.WorldPosition(ps.particles().at(0)).x;
        EXPECT_NEAR(x, space == ParticleSpace::World ? 0.0f : 10.0f, 0.05f);
    }
}

TEST_F(RenderComponents, TrailDropsPointsByDistanceAndForgetsThemAfterItsTime) {
    auto& go = world.CreateObject("Bullet");
    auto& trail = go.AddComponent<TrailRenderer>();
    trail.time = 1;
    trail.minVertexDistance = 1;
    for (int i = 0; i <= 10; ++i) {  // 0.25 units per step
        go.transform().SetPosition({0.25f * static_cast<float>(i), 0, 0});
        // Record takes the current time, not a time step; here it runs from 0 to 1 s while the
        // object travels 2.5 units.
        trail.Record(0.1 * i);
    }
    // One point per unit travelled, and the head on the object.
    ASSERT_GE(trail.positionCount(), 3);
    // The last point is the head and sits exactly on the object, even when that is less than
    // minVertexDistance from the point before.
    EXPECT_EQ(trail.points().back().position, Vec3(2.5f, 0, 0));
    // The loop stops short of the head, whose gap may be smaller. The object moves 0.25 per call,
    // so a point can land up to that much past the distance of 1; 0.26 allows for it.
    for (int i = 1; i + 1 < trail.positionCount(); ++i)
        EXPECT_NEAR(trail.points()[static_cast<size_t>(i)].position.x - trail.points()[static_cast<size_t>(i - 1)].position.x,
                    1.0f, 0.26f);
    // Four seconds after the last call, every stored point is older than the trail's time of 1.
    trail.Record(5.0);
    EXPECT_EQ(trail.positionCount(), 1);  // only the head, renewed
    // Clear removes the head too, unlike expiry; the trail stays empty until the next Record.
    trail.Clear();
    EXPECT_EQ(trail.positionCount(), 0);
}

}  // namespace
}  // namespace engine::render
