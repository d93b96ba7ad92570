// A phone's app lifecycle in a real window: the platform's SDL_APP_* events go through the
// event pump; in the background the GL context is let go with every GL object of the
// renderer and the UI, and the frames after the return draw what was drawn before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Display.h"
#include "tests/PictureDifference.h"
#include "tests/PushSdlEvents.h"
#include "tests/ReadPng.h"
#include "tests/engine/ui/WindowWorld.h"

namespace {

using testutil::PushSdlEvents;

class AppLifecycleWindow : public testing::TestWithParam<bool> {
protected:
    AppLifecycleWindow() : w({}, GetParam()) {
        // A textured cube and a sphere under a sun, and a UI panel with a label.
        w.Load(R"({"objects": [
          { "name": "Camera", "tag": "MainCamera", "position": [0, 1, -5], "rotation": [10, 0, 0],
            "components": [{ "type": "Camera" }] },
          { "name": "Sun", "rotation": [50, -30, 0], "components": [{ "type": "Light" }] },
          { "name": "Box", "components": [{ "type": "MeshRenderer", "mesh": "mesh:cube", "material": "material:grid" }] },
          { "name": "Ball", "position": [2, 0, 0],
            "components": [{ "type": "MeshRenderer", "mesh": "mesh:sphere", "color": [1, 0.2, 0.2, 1] }] },
          { "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
            { "name": "Panel", "components": [
              { "type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [700, 160] },
              { "type": "Image", "color": [0, 0, 0, 0.6] }], "children": [
              { "name": "Label", "components": [
                { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] },
                { "type": "Text", "text": "PAUSED", "fontSize": 96, "alignment": "MiddleCenter", "color": [1, 1, 1, 1] }] } ] } ] } ]})",
               "Lifecycle");
        w.input->SetCursorLocked(true);  // no touch controls: the scene alone
        w.Step();
    }

    std::vector<unsigned char> Shot() {
        const auto file = std::filesystem::temp_directory_path() /
                          ("kinetic-lifecycle-" + std::to_string(shots_++) + (GetParam() ? "-es" : "") + ".png");
        w.renderer->RequestScreenshot(file);
        w.Step();
        std::vector<unsigned char> out = testutil::ReadPngRgb(file);
        std::filesystem::remove(file);
        return out;
    }

    static void ExpectSamePicture(const std::vector<unsigned char>& before, const std::vector<unsigned char>& after) {
        const auto d = testutil::PictureDifference::Of(before, after);
        EXPECT_TRUE(d.Same()) << d;
    }

    uitest::WindowWorld w;
    int shots_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Contexts, AppLifecycleWindow, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "GlEs30" : "DesktopGl33"; });

TEST_P(AppLifecycleWindow, TheFramesAfterReturningDrawTheSamePictureAsBefore) {
    auto& world = *w.world;
    auto& display = *world.Get<engine::render::Display>();
    const auto before = Shot();
    ASSERT_FALSE(before.empty());

    PushSdlEvents({SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND});
    w.Step();
    EXPECT_TRUE(world.appInBackground());
    EXPECT_TRUE(display.inBackground());
    EXPECT_FALSE(display.surfaceReady()) << "the context is let go";
    EXPECT_TRUE(Shot().empty()) << "nothing is drawn in the background";
    for (int i = 0; i < 5; ++i) w.Step();

    PushSdlEvents({SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND});
    w.Step();
    EXPECT_FALSE(world.appInBackground());
    EXPECT_TRUE(display.surfaceReady());
    ExpectSamePicture(before, Shot());
    // And it keeps drawing it.
    ExpectSamePicture(before, Shot());
    EXPECT_TRUE(world.log().Contains("renderer: GL objects rebuilt"));
}

TEST_P(AppLifecycleWindow, LowMemoryDropsWhatTheLastFrameDidNotDrawAndTheNextFrameIsWhole) {
    auto& world = *w.world;
    const auto before = Shot();
    ASSERT_FALSE(before.empty());
    // The ball leaves the picture: its mesh is not drawn and may go; the cube stays.
    auto& ball = *world.Find("Ball");
    ball.SetActive(false);
    w.Step();
    PushSdlEvents({SDL_APP_LOWMEMORY});
    w.Step();
    EXPECT_TRUE(world.log().Contains("renderer: low memory: dropped what the last frame did not draw (meshes 1,"));
    ball.SetActive(true);
    ExpectSamePicture(before, Shot());
}

}  // namespace
