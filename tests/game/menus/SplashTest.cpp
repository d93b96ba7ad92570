/*
 * Checks the splash screen's two jobs: waiting three seconds of game time before it opens the main
 * menu, and picking a logo by the application identifier. The wait runs on the real Splash scene,
 * the logo on a small scene built by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/Splash.h"

using namespace engine::core;

TEST(Splash, ShowsTheLogoForThreeSecondsOfGameTimeThenOpensTheMainMenu) {
    World w({.contentDir = DefaultContentDir(), .headless = true, .seed = 1});
    w.log().SetEcho(false);
    w.scenes().LoadNow("Splash");
    w.Run(149, 0.02f);  // 2.98 s
    EXPECT_EQ(w.scenes().activeSceneIndex(), 0);
    // The wait counts from the frame the splash started in; allow that frame's rounding.
    w.Run(3, 0.02f);
    // 152 frames of 0.02 s make 3.04 s, just past the wait.
    EXPECT_EQ(w.scenes().activeSceneIndex(), 1);
    EXPECT_EQ(w.scenes().activeSceneName(), "MainMenu");
}

TEST(Splash, TheWaitStretchesWithTheTimeScale) {
    World w({.contentDir = DefaultContentDir(), .headless = true, .seed = 1});
    w.log().SetEcho(false);
    w.scenes().LoadNow("Splash");
    w.time().SetTimeScale(0.5f);
    w.Run(200, 0.02f);  // 4 s real, 2 s of game time
    EXPECT_EQ(w.scenes().activeSceneIndex(), 0);
    // 310 frames are 6.2 s real and 3.1 s of game time at half speed.
    w.Run(110, 0.02f);
    EXPECT_EQ(w.scenes().activeSceneIndex(), 1);
}

namespace {

struct LogoCase {
    const char* applicationId;
    const char* shown;  // the sprite the splash ends up with
};

class SplashLogo : public ::testing::TestWithParam<LogoCase> {};

}  // namespace

// The table is tried in order and a later match wins; without one the scene's picture stays.
TEST_P(SplashLogo, TheLastKeywordInTheIdentifierPicksTheLogo) {
    auto project = engine::core::ProjectSettings::ForContent(DefaultContentDir());
    // Set before the world is built, since the world receives the project settings in its
    // constructor.
    project.ads.applicationId = GetParam().applicationId;
    World w({.contentDir = DefaultContentDir(), .headless = true, .seed = 1}, project);
    w.log().SetEcho(false);
    auto& canvas = w.CreateObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    auto& logo = w.CreateObject("Logo", &canvas.transform());
    logo.AddComponent<engine::ui::RectTransform>();
    auto& image = logo.AddComponent<engine::ui::Image>();
    // The picture to keep when no keyword matches, as with org.other.app.
    image.sprite = {"ring", engine::ui::Sprite::Find("ring")};
    auto& splash = w.CreateObject("Splash").AddComponent<game::menus::Splash>();
    splash.SplashImage = Ref<engine::ui::Image>(&image);
    // com.studio.kinetic contains both studio and kinetic; kinetic stands later, so circle
    // replaces rounded. com.studio.game has only studio and ends with rounded.
    splash.publisherLogos = {{"studio", {"rounded", engine::ui::Sprite::Find("rounded")}},
                             {"", {"white", engine::ui::Sprite::Find("white")}},
                             {"kinetic", {"circle", engine::ui::Sprite::Find("circle")}}};
    // One frame is enough for the choice and far too short for the scene change.
    w.Step(0.02f);
    EXPECT_EQ(image.sprite.name(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Identifiers, SplashLogo,
                         ::testing::Values(LogoCase{"com.studio.kinetic", "circle"}, LogoCase{"com.studio.game", "rounded"},
                                           LogoCase{"org.other.app", "ring"}));
