#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/PictureDifference.h"

namespace engine::render {
namespace {

using common::Color;
using common::Vec3;
using core::Json;

struct Rgb {
    int r, g, b;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> data;
    // x from the left, y from the top.
    Rgb at(int x, int y) const {
        const unsigned char* p = &data[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
        return {p[0], p[1], p[2]};
    }
    int Count(const std::function<bool(Rgb)>& pred, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const {
        if (x1 < 0) x1 = width;
        if (y1 < 0) y1 = height;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pred(at(x, y));
        return n;
    }
    Rgb Average(int y0, int y1) const {
        long r = 0, g = 0, b = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < width; ++x, ++n) {
                const Rgb c = at(x, y);
                r += c.r, g += c.g, b += c.b;
            }
        return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
    }
};

bool Red(Rgb c) { return c.r > 120 && c.g < 60 && c.b < 60; }
bool Green(Rgb c) { return c.g > 120 && c.r < 80 && c.b < 80; }

// A 320x180 window with a camera at (0, 0, -5) looking along +Z at the origin and a sun,
// on a desktop OpenGL 3.3 or an OpenGL ES 3.0 context.
class PictureRig {
public:
    explicit PictureRig(bool gles) {
        renderer = &world.AddSubsystem<Renderer>(
            world, RendererSettings{.width = 320, .height = 180, .vSyncCount = 0, .gles = gles});
        world.scenes().LoadNowFromJson(Json::parse(R"({"objects": [
          {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -5], "components": [{"type": "Camera"}]},
          {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light"}]}
        ]})"),
                                       "Test");
        camera = world.Find("Cam")->GetComponent<Camera>();
    }

    MeshRenderer& Cube(Vec3 at, Color color, const char* name = "Cube") {
        auto& go = world.CreateObject(name);
        go.transform().SetPosition(at);
        auto& mr = go.AddComponent<MeshRenderer>();
        mr.sharedMesh = {"cube", Mesh::Primitive("cube")};
        mr.color = color;
        return mr;
    }

    Picture Shot() {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        const std::string file = testing::TempDir() + "render_" + name + "_" + std::to_string(shots++) + ".png";
        renderer->RequestScreenshot(file);
        world.Step(0.02f);
        Picture p;
        int n = 0;
        unsigned char* px = stbi_load(file.c_str(), &p.width, &p.height, &n, 3);
        EXPECT_NE(px, nullptr) << "no screenshot at " << file;
        if (!px) return p;
        p.data.assign(px, px + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
        stbi_image_free(px);
        std::remove(file.c_str());
        return p;
    }

    core::World world{{.contentDir = core::DefaultContentDir(), .headless = false}};
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    int shots = 0;
};

// Every picture test runs on both contexts.
class RenderPicture : public testing::TestWithParam<bool>, protected PictureRig {
protected:
    RenderPicture() : PictureRig(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Contexts, RenderPicture, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "GlEs30" : "DesktopGl33"; });

// The same scene drawn on both contexts: the ES path shows what the desktop path shows,
// up to rounding (Mesa rasterises both; precision qualifiers may move a last bit).
TEST(RenderContexts, OpenGlEsDrawsTheSamePictureAsDesktopGl) {
    std::vector<Picture> pictures;
    for (bool gles : {false, true}) {
        PictureRig rig(gles);
        rig.Cube({0, 0, 0}, Color::red());
        rig.Cube({1.8f, 0.6f, 1}, Color::green());
        rig.Cube({-1.6f, -0.8f, 2}, Color::white());
        pictures.push_back(rig.Shot());
    }
    ASSERT_FALSE(pictures[0].data.empty());
    const auto d = testutil::PictureDifference::Of(pictures[0].data, pictures[1].data);
    EXPECT_TRUE(d.Same()) << d;
}

TEST_P(RenderPicture, SkyAtTheTopDiffersByDayAndNight) {
    const Rgb day = Shot().Average(0, 10);
    RenderSettings::Of(world).skybox = {"night", SkyMaterial::Builtin("night")};
    const Rgb night = Shot().Average(0, 10);
    EXPECT_GT(day.b, 150);
    EXPECT_LT(night.r + night.g + night.b, 90);
    EXPECT_GT(day.b - night.b, 100);
}

TEST_P(RenderPicture, RedCubeInFrontAppearsAtTheCentreAndRightIsRight) {
    Cube({0, 0, 0}, Color::red());
    Cube({2.5f, 0, 0}, Color::green(), "Right");
    const Picture p = Shot();
    ASSERT_EQ(p.width, 320);
    EXPECT_TRUE(Red(p.at(160, 90)));
    EXPECT_FALSE(Red(p.at(5, 5)));
    EXPECT_GT(p.Count(Green, 170, 0, 320, 180), 200);
    EXPECT_EQ(p.Count(Green, 0, 0, 150, 180), 0);
}

TEST_P(RenderPicture, WiderFieldOfViewShowsTheCubeSmaller) {
    Cube({0, 0, 0}, Color::red());
    camera->fieldOfView = 30;
    const int narrow = Shot().Count(Red);
    camera->fieldOfView = 90;
    const int wide = Shot().Count(Red);
    EXPECT_GT(narrow, 0);
    EXPECT_LT(wide * 4, narrow);
}

TEST_P(RenderPicture, LineRendererDrawsAVisibleLine) {
    auto& lr = world.CreateObject("Line").AddComponent<LineRenderer>();
    lr.SetPositions({{-2, 0, 0}, {2, 0, 0}});
    lr.startWidth = lr.endWidth = 0.1f;
    lr.startColor = lr.endColor = Color::green();
    lr.numCapVertices = 10;
    lr.material = {"Sprites/Default", Material::Create("Sprites/Default")};
    const Picture p = Shot();
    for (int x : {110, 160, 210}) EXPECT_TRUE(Green(p.at(x, 90))) << "at x " << x;
    EXPECT_FALSE(Green(p.at(160, 70)));
    EXPECT_FALSE(Green(p.at(160, 110)));
    EXPECT_FALSE(Green(p.at(20, 90)));  // beyond the end
}

TEST_P(RenderPicture, SpritesAndParticlesShowTheirColour) {
    auto& sprite = world.CreateObject("Sprite").AddComponent<SpriteRenderer>();
    sprite.color = Color::red();
    sprite.billboard = true;
    auto& fx = world.CreateObject("Fx");
    fx.transform().SetPosition({2, 0, 0});
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.rateOverTime = 0;
    ps.startSpeed = 0;
    ps.startSize = 0.3f;
    ps.shapeRadius = 0.5f;
    ps.startColor = Color::green();
    ps.Emit(40);
    const Picture p = Shot();
    EXPECT_TRUE(Red(p.at(160, 90)));
    EXPECT_GT(p.Count(Green, 180, 0, 320, 180), 50);
}

TEST_P(RenderPicture, ManyCubesOfOneMaterialAreOneDraw) {
    for (int i = 0; i < 100; ++i)
        Cube({static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) - 4.5f, 10}, Color::red());
    Shot();
    EXPECT_EQ(renderer->lastFrame().instances, 100);
    // Sky, one instanced draw of the cubes, the picture onto the screen.
    EXPECT_EQ(renderer->lastFrame().drawCalls, 3);
}

// A cube floats over a floor under a sun straight above; with shadows the floor
// beneath it is darker than without.
TEST_P(RenderPicture, HigherQualityCastsSunShadows) {
    world.Find("Sun")->transform().SetEulerAngles({90, 0, 0});
    auto& floor = world.CreateObject("Floor").AddComponent<MeshRenderer>();
    floor.sharedMesh = {"plane", Mesh::Primitive("plane")};
    floor.transform().SetPosition({0, -1, 0});
    Cube({0, 0.5f, 0}, Color::white());
    camera->transform().SetPosition({0, 3, -6});
    camera->transform().LookAt({0, -1, 0});
    const Vec3 below = camera->WorldToViewportPoint({0, -1, 0});
    const int x = static_cast<int>(below.x * 320), y = static_cast<int>((1 - below.y) * 180);
    auto brightness = [&](int level) {
        renderer->SetQualityLevel(level);
        const Rgb c = Shot().at(x, y);
        return c.r + c.g + c.b;
    };
    const int lit = brightness(1);
    const int shadowed = brightness(3);
    ASSERT_TRUE(renderer->quality().shadows);
    EXPECT_LT(shadowed, lit * 0.7) << "lit " << lit << " shadowed " << shadowed;
}

TEST_P(RenderPicture, EveryQualityLevelDrawsTheScene) {
    Cube({0, 0, 0}, Color::red());
    for (int level = 1; level <= 3; ++level) {
        renderer->SetQualityLevel(level);
        const Picture p = Shot();
        EXPECT_TRUE(Red(p.at(160, 90))) << "level " << level;
        EXPECT_GT(p.Count(Red), 800) << "level " << level;
    }
}

// Turning the camera smears the cube's edges: a 50-degree shutter visibly more than 2.
TEST_P(RenderPicture, MotionBlurShutterAngleShowsInThePicture) {
    Cube({0, 0, 0}, Color::red());
    auto& volume = world.CreateObject("Post").AddComponent<PostProcessVolume>();
    volume.motionBlur = true;
    auto smeared = [&](float shutter) {
        volume.shutterAngle = shutter;
        camera->transform().SetEulerAngles({0, 0, 0});
        world.Step(0.02f);
        camera->transform().SetEulerAngles({0, 20, 0});
        const Picture p = Shot();
        // Pixels part red, part background across the cube's middle rows: the smear.
        return p.Count(
            [](Rgb c) {
                const int redness = c.r - (c.g + c.b) / 2;
                return redness > 40 && redness < 200;
            },
            0, 80, 320, 100);
    };
    const int sharp = smeared(2);
    const int blurred = smeared(50);
    EXPECT_GT(blurred, sharp * 3 + 100) << "sharp " << sharp << " blurred " << blurred;
}

TEST_P(RenderPicture, ScreenTintCoversThePicture) {
    Cube({0, 0, 0}, Color::red());
    renderer->SetScreenTint({1, 1, 1, 0.7f});
    const Rgb c = Shot().at(160, 90);
    EXPECT_GT(c.g, 170);
    EXPECT_GT(c.r, c.g);  // the red still shows through
}

// Night levels dim the sun to 0.1: a lit surface facing it turns much darker.
TEST_P(RenderPicture, LightIntensityDimsLitSurfaces) {
    Cube({0, 0, 0}, {0.4f, 0.4f, 0.4f, 1});  // grey, so that full sun does not saturate
    world.Find("Sun")->transform().SetEulerAngles({0, 0, 0});  // shining along +Z onto the face we see
    auto* sun = world.Find("Sun")->GetComponent<Light>();
    auto brightness = [&] {
        const Rgb c = Shot().at(160, 90);
        return c.r + c.g + c.b;
    };
    const int day = brightness();
    sun->intensity = 0.1f;
    const int night = brightness();
    EXPECT_LT(night * 2, day) << "day " << day << " night " << night;
}

TEST_P(RenderPicture, FogFadesDistantSurfacesToItsColour) {
    Cube({0, 0, 0}, Color::red());
    auto& env = RenderSettings::Of(world);
    env.fog = true;
    env.fogMode = FogMode::Linear;
    env.fogColor = {0, 0, 1, 1};
    env.fogStartDistance = 0;
    env.fogEndDistance = 5;  // the cube's face is 4.5 away: nearly all fog
    const Rgb c = Shot().at(160, 90);
    EXPECT_GT(c.b, 180);
    EXPECT_LT(c.r, 60);
}

// A second camera that clears only depth draws its own layers over the first one's
// picture, as a held weapon does.
TEST_P(RenderPicture, OverlayCameraDrawsItsLayersOverTheScene) {
    const int equipable = *world.project().LayerIndex("Equipable");
    Cube({-1.5f, 0, 0}, Color::red());
    Cube({1.5f, 0, 0}, Color::green(), "Gun").gameObject().SetLayer(equipable);
    camera->cullingMask = {~core::LayerMask::Of(equipable).value};
    const Picture scene = Shot();
    EXPECT_GT(scene.Count(Red), 500);
    EXPECT_EQ(scene.Count(Green), 0);

    auto& overlay = world.CreateObject("GunCam");
    overlay.transform().SetPosition({0, 0, -5});
    auto& gunCam = overlay.AddComponent<Camera>();
    gunCam.depth = 1;
    gunCam.clearFlags = CameraClearFlags::Depth;
    gunCam.cullingMask = core::LayerMask::Of(equipable);
    const Picture both = Shot();
    EXPECT_GT(both.Count(Red), 500);
    EXPECT_GT(both.Count(Green), 500);
}

// A later camera that clears with the sky (a cut-scene camera) replaces the picture of
// the one before it, whatever state that one left behind.
TEST_P(RenderPicture, ASkyClearingCameraReplacesTheEarlierPicture) {
    Cube({0, 0, 0}, Color::red());
    ASSERT_GT(Shot().Count(Red), 500);
    auto& other = world.CreateObject("CutCam");
    other.transform().SetPosition({0, 0, -5});
    other.transform().SetRotation(common::Quat::fromEuler(0, 180, 0));  // looking away from the cube
    other.AddComponent<Camera>().depth = 10;
    EXPECT_EQ(Shot().Count(Red), 0);
}

TEST_P(RenderPicture, WorldTilingAnchorsTheGridToTheWorldNotToTheBlock) {
    // A floor block seen from above, drawn twice: once as it is and once twice as wide.
    // With the mesh's own coordinates the grid stretches with the block; laid out in
    // world space the lines stay where they were.
    auto& floor = Cube({0, -1, 10}, Color::white(), "Floor");
    floor.sharedMaterial = {"grid", Material::Builtin("grid")};
    camera->transform().SetPosition({0, 6, 2});
    camera->transform().LookAt({0, -1, 10});
    auto changedPixels = [&](float tiling) {
        floor.worldTiling = tiling;
        floor.transform().SetLocalScale({12, 1, 40});
        const Picture narrow = Shot();
        floor.transform().SetLocalScale({24, 1, 40});
        const Picture wide = Shot();
        int n = 0;
        for (int y = 60; y < 120; ++y)
            for (int x = 110; x < 210; ++x) {
                const Rgb a = narrow.at(x, y), b = wide.at(x, y);
                n += std::abs((a.r + a.g + a.b) - (b.r + b.g + b.b)) > 30;
            }
        return n;
    };
    const int stretched = changedPixels(0);
    const int anchored = changedPixels(0.5f);
    EXPECT_GT(stretched, 200) << "the stretched grid should move with the block";
    EXPECT_LT(anchored, stretched / 10) << "stretched " << stretched << " anchored " << anchored;
}

}  // namespace
}  // namespace engine::render
