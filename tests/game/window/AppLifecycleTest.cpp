// The game in a window (a private Xvfb), sent into the background and back by the
// platform's own SDL_APP_* events: the run is paused behind its pause panel, nothing is
// heard while away, and the frames after the return draw what was drawn before.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/setup/EngineSetup.h"
#include "game/core/GameFloor.h"
#include "game/levels/UIManger.h"
#include "tests/PictureDifference.h"
#include "tests/PushSdlEvents.h"
#include "tests/ReadPng.h"
#include "tests/TempDir.h"

namespace gamewindow {
namespace {

using testutil::PushSdlEvents;

// The game as `kinetic --size 640x360 [--gles]` runs it, its audio mixed into a loopback
// device that the test pulls samples from.
class WindowedGame {
public:
    explicit WindowedGame(bool gles) : dataDir_("kinetic-lifecycle") {
        world = std::make_unique<engine::core::World>(
            engine::core::WorldConfig{.contentDir = engine::core::DefaultContentDir(), .headless = false});
        world->log().SetEcho(false);
        world->log().SetCapture(true);
        engine::setup::EngineOptions options;
        options.dataDir = dataDir_.path();
        options.audio = {.output = engine::audio::AudioOptions::Output::Loopback, .advanceWithFrames = false};
        options.render.gles = gles;
        options.render.vSyncCount = 0;
        options.fullscreen = false;
        options.windowWidth = 640;
        options.windowHeight = 360;
        parts = std::make_unique<engine::setup::EngineParts>(engine::setup::InstallEngine(*world, options));
    }
    ~WindowedGame() { world.reset(); }  // before its store's folder goes

    void Run(int frames) { world->Run(frames, 1 / 60.0f); }

    // The loudest sample of a tenth of a second of the mix.
    float Peak() {
        std::vector<float> out(static_cast<size_t>(parts->audio.sampleRate() / 10) * 2);
        parts->audio.Render(out);
        float peak = 0;
        for (float v : out) peak = std::max(peak, std::abs(v));
        return peak;
    }

    std::vector<unsigned char> Shot(const std::string& name) {
        const auto file = std::filesystem::path(dataDir_.path()) / (name + ".png");
        parts->renderer.RequestScreenshot(file);
        Run(1);
        return testutil::ReadPngRgb(file);
    }

    std::unique_ptr<engine::core::World> world;
    std::unique_ptr<engine::setup::EngineParts> parts;

private:
    testutil::TempDir dataDir_;
};

class AppLifecycleGame : public testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Contexts, AppLifecycleGame, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "GlEs30" : "DesktopGl33"; });

TEST_P(AppLifecycleGame, ATimeTrialComesBackPausedBehindItsPanelAndDrawsTheSamePicture) {
    WindowedGame game(GetParam());
    auto& world = *game.world;
    world.scenes().LoadNow("Map1");
    game.Run(30);
    const auto& run = game::core::GameFloor::Of(world).run;
    ASSERT_FALSE(run.paused);
    const float heard = game.Peak();

    // Mid-run into the background: paused, and nothing is heard.
    PushSdlEvents({SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND});
    game.Run(5);
    EXPECT_TRUE(world.appInBackground());
    EXPECT_TRUE(run.paused);
    game.Peak();  // the mix ramps a gain change over a few milliseconds
    EXPECT_EQ(game.Peak(), 0.0f) << "heard before: " << heard;
    game.Run(10);
    EXPECT_EQ(game.Peak(), 0.0f);

    // Back: still paused, behind the pause panel, and the sound is back as it was.
    PushSdlEvents({SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND});
    game.Run(3);
    EXPECT_FALSE(world.appInBackground());
    EXPECT_TRUE(run.paused) << "the run waits for the player";
    EXPECT_EQ(world.time().timeScale, 0.0f);
    const auto* ui = game::levels::UIManger::Instance;
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->deadUI->activeInHierarchy() && ui->resumeButton->activeInHierarchy()) << "the pause panel";
    game.Peak();
    EXPECT_EQ(game.Peak() > 0, heard > 0);
    const auto before = game.Shot("before");
    ASSERT_FALSE(before.empty());

    // Away and back again: every GL object was made anew, and the picture is the same.
    PushSdlEvents({SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND});
    game.Run(5);
    PushSdlEvents({SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND});
    game.Run(3);
    const auto after = testutil::PictureDifference::Of(before, game.Shot("after"));
    EXPECT_TRUE(after.Same()) << after;
    EXPECT_TRUE(run.paused);

    // Low memory: the next frame is still whole.
    PushSdlEvents({SDL_APP_LOWMEMORY});
    const auto afterLowMemory = testutil::PictureDifference::Of(before, game.Shot("low-memory"));
    EXPECT_TRUE(afterLowMemory.Same()) << afterLowMemory;
}

}  // namespace
}  // namespace gamewindow
