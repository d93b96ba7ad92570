// The game as a player goes through it, headless over the real scenes: from the splash
// through the menu's panels into a career level and back, and where the music plays on
// the way. Buttons are pressed through their scene bindings, as a touch or a click does.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/services/LocalAdServices.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/menus/MainMenuScriptHandler.h"
#include "game/menus/SelectionStoreHandler.h"
#include "game/audio/SoundManager.h"
#include "game/core/StoredKeys.h"
#include "game/levels/GameplayScript_Handler.h"
#include "game/menus/StoreScriptHandler.h"
#include "game/settings/GameState.h"
#include "game/settings/PlayerSave.h"
#include "tests/game/maps/HeadlessGame.h"

namespace {

namespace keys = game::core::keys;
using mapstest::kScriptDt;

class MenuFlow : public ::testing::Test {
protected:
    MenuFlow() {
        // The adverts that accompany each panel would cover the screen; this run has none.
        game.world->Get<engine::services::LocalAdServices>()->SetFailLoading(true);
    }

    engine::core::World& world() { return *game.world; }
    engine::storage::SettingsStore& store() { return *world().Get<engine::storage::SettingsStore>(); }

    void Step(int frames = 1) { world().Run(frames, kScriptDt); }
    // Steps until `done` holds; false after `limit` frames.
    bool StepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    bool InScene(const std::string& name) {
        return StepUntil([&] { return world().scenes().activeSceneName() == name; }, 600);
    }

    // By path from a top-level object (any of that name: the adverts bring a canvas too).
    engine::core::GameObject* Object(const std::string& path) {
        const auto slash = path.find('/');
        for (const auto& o : world().objects()) {
            if (o->transform().parent() || o->name != path.substr(0, slash)) continue;
            if (slash == std::string::npos) return o.get();
            if (auto* t = o->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }
    bool Shown(const std::string& path) {
        auto* o = Object(path);
        return o && o->activeInHierarchy();
    }
    // A press on a button the player can see and use, then one frame.
    void Press(const std::string& path) {
        auto* o = Object(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path << " is not on screen";
        auto* button = o->GetComponent<engine::ui::Button>();
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(button->interactable()) << path;
        button->Click();
        Step();
    }
    // A key tapped on the next frame (Escape is also the phone's back key).
    void Tap(const std::string& key) {
        game.input->SetScript(
            engine::input::InputScript::Parse(std::to_string(game.input->frame() + 1) + " key " + key + " tap\n"));
        Step(2);
    }
    void PressEscape() { Tap("Escape"); }
    std::string Label(const std::string& path) {
        auto* o = Object(path);
        auto* t = o ? o->GetComponent<engine::ui::Text>() : nullptr;
        return t ? t->text : "(no label " + path + ")";
    }

    // The music tracks sounding now, one entry per playing source.
    std::vector<std::string> Music() {
        std::vector<std::string> out;
        for (auto* source : world().FindObjectsOfType<engine::audio::AudioSource>())
            if (source->isPlaying() && source->clip() && source->clip()->name().starts_with("Music"))
                out.push_back(source->clip()->name());
        std::sort(out.begin(), out.end());
        return out;
    }
    int SoundManagers() { return static_cast<int>(world().FindObjectsOfType<game::audio::SoundManager>().size()); }

    // Splash -> main menu, consent given.
    void StartGame() {
        world().scenes().LoadNow("Splash");
        ASSERT_TRUE(InScene("MainMenu"));
        Step();
        Press("ConsentCanvas/Consent/Box/Agree");
    }
    // Main panel -> career -> level `level` -> character 0 confirmed -> the level scene.
    void PlayCareerLevel(int level) {
        if (Shown("Canvas/MainPanel")) Press("Canvas/MainPanel/Play");
        if (Shown("Canvas/ModeSelection")) Press("Canvas/ModeSelection/Career");
        ASSERT_TRUE(Shown("Canvas/LevelSelection"));
        Press("Canvas/LevelSelection/Levels/Level" + std::to_string(level + 1));
        ASSERT_TRUE(Shown("Canvas/CharacterSelection"));
        Press("Canvas/CharacterSelection/Characters/Select");
        ASSERT_TRUE(Shown("LoadingCanvas/Loading"));
        ASSERT_TRUE(InScene("Career"));
    }

    mapstest::HeadlessGame game;
};

TEST_F(MenuFlow, SplashMenuLevelAndBackWithTheCoinsCountedUp) {
    StartGame();
    EXPECT_EQ(Label("Canvas/MainPanel/Coins/Amount"), "0");
    PlayCareerLevel(0);
    EXPECT_EQ(store().GetInt(keys::SelectedLevel), 0);
    EXPECT_EQ(store().GetInt(keys::CurrentSelectedPlayer), 0);

    // The recorded run of level 0, from the level scene's first frame.
    game.PlayScriptFromNextFrame((engine::core::DefaultContentDir() / "scripts" / "career0.txt").string());
    auto* level = game::levels::GameplayScript_Handler::gsh.get();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(StepUntil([&] { return Shown("LevelRun/Canvas/Complete"); }, 1300));
    const int balance = store().GetInt(keys::TotalCoinsEarned);
    const int reward = game::menus::StoreScriptHandler::storeScript->getRewardOfLevel(0);
    // The pickups (30 to 39 each) on top of the reward.
    EXPECT_GE(balance, reward + 30);
    // The counter on the complete screen runs up to the balance.
    ASSERT_TRUE(StepUntil([&] { return Label("LevelRun/Canvas/Complete/Coins/Counter") == std::to_string(balance); },
                          400))
        << Label("LevelRun/Canvas/Complete/Coins/Counter");

    Press("LevelRun/Canvas/Complete/Next");
    ASSERT_TRUE(InScene("MainMenu"));
    Step();
    // Straight to the level selection, the next level open, the balance on every label.
    EXPECT_TRUE(Shown("Canvas/LevelSelection"));
    EXPECT_FALSE(Shown("Canvas/MainPanel"));
    EXPECT_FALSE(Shown("Canvas/LevelSelection/Levels/Level2/Lock"));
    EXPECT_TRUE(Shown("Canvas/LevelSelection/Levels/Level3/Lock"));
    EXPECT_EQ(Label("Canvas/LevelSelection/Coins/Amount"), std::to_string(balance));
    EXPECT_EQ(store().GetInt(keys::NextLevel), 0);
    EXPECT_FALSE(Shown("ConsentCanvas/Consent")) << "consent is asked once";
}

TEST_F(MenuFlow, EachSceneHearsItsOwnMusicAndNothingTwice) {
    using Tracks = std::vector<std::string>;
    StartGame();
    EXPECT_EQ(Music(), Tracks{"MusicMenu"});
    PlayCareerLevel(0);
    Step();
    EXPECT_EQ(Music(), Tracks{"MusicLevel"});

    // Home from the pause screen: the menu's copy of the sound manager gives way.
    ASSERT_TRUE(StepUntil([&] { return Shown("LevelRun/Canvas/Objectives"); }, 300));
    Press("LevelRun/Canvas/Objectives/Panel/Go");
    PressEscape();
    Press("LevelRun/Canvas/Pause/Home");
    ASSERT_TRUE(InScene("MainMenu"));
    Step(2);
    EXPECT_EQ(Music(), Tracks{"MusicMenu"});
    EXPECT_EQ(SoundManagers(), 1);

    // The lobby and the maps play their own track, and only that.
    Press("Canvas/MainPanel/TimeTrial");
    ASSERT_TRUE(InScene("TimeTrialLobby"));
    Step(2);
    EXPECT_EQ(Music(), Tracks{"MusicTimeTrial"});
    Press("Canvas/Map1");
    ASSERT_TRUE(InScene("Map1"));
    Step(2);
    EXPECT_EQ(Music(), Tracks{"MusicTimeTrial"});

    // Paused, then back to the menu from the pause panel.
    PressEscape();
    Press("Managers/Canvas/DeadUI/MainMenu");
    ASSERT_TRUE(InScene("MainMenu"));
    Step(2);
    EXPECT_EQ(Music(), Tracks{"MusicMenu"});
    EXPECT_EQ(SoundManagers(), 1);
}

// The economy of the menu scene's coin store against the career's coins: a coin pays 30
// to 39. Whoever picks up every coin of the first four levels can buy the second
// character then, and not after three.
TEST_F(MenuFlow, TheSecondCharacterIsWithinReachAfterFourLevelsNotThree) {
    world().scenes().LoadNow("MainMenu");
    Step();
    const auto& shop = *game::menus::StoreScriptHandler::storeScript;
    const std::vector<int>& rewards = shop.rewardPerLevels;
    ASSERT_EQ(rewards.size(), 12u) << "one reward per career level";
    EXPECT_TRUE(std::is_sorted(rewards.begin(), rewards.end())) << "rewards rise with the levels";
    EXPECT_EQ(std::adjacent_find(rewards.begin(), rewards.end()), rewards.end()) << "strictly";
    ASSERT_GE(shop.costOfProduct.size(), 2u);
    EXPECT_EQ(shop.costOfProduct[0], 0);
    const int price = shop.costOfProduct[1];

    std::ifstream file(engine::core::DefaultContentDir() / "scenes" / "Career.json");
    const auto career = nlohmann::json::parse(file);
    std::vector<int> coins;
    const std::function<int(const nlohmann::json&)> count = [&](const nlohmann::json& o) {
        int n = o.value("prefab", "") == "Coin" ? 1 : 0;
        for (const auto& child : o.value("children", nlohmann::json::array())) n += count(child);
        return n;
    };
    for (const auto& o : career["objects"])
        if (o.value("name", "").starts_with("Level")) coins.push_back(count(o));
    ASSERT_GE(coins.size(), 4u);

    const int threeLevels = std::accumulate(rewards.begin(), rewards.begin() + 3, 0) +
                            39 * std::accumulate(coins.begin(), coins.begin() + 3, 0);
    const int fourLevels = std::accumulate(rewards.begin(), rewards.begin() + 4, 0) +
                           30 * std::accumulate(coins.begin(), coins.begin() + 4, 0);
    EXPECT_LT(threeLevels, price);
    EXPECT_GE(fourLevels, price);
}

// Opened straight into the menu (no splash, so no settings record kept yet), the settings
// dialogue shows what a fresh record holds, as the levels then play with it.
TEST_F(MenuFlow, TheSettingsDialogueShowsTheLiveValuesWhenTheMenuOpensDirectly) {
    world().scenes().LoadNow("MainMenu");
    Step();
    Press("ConsentCanvas/Consent/Box/Agree");
    Press("Canvas/MainPanel/Settings");
    ASSERT_TRUE(Shown("SettingsCanvas/OptionsUI"));
    const auto slider = [&](const char* name) {
        return Object(std::string("SettingsCanvas/OptionsUI/") + name)->GetComponent<engine::ui::Slider>()->value();
    };
    const game::settings::PlayerSave fresh;
    EXPECT_FLOAT_EQ(slider("sensSlider"), fresh.sensitivity());
    EXPECT_FLOAT_EQ(slider("volumeSlider"), fresh.volume());
    EXPECT_FLOAT_EQ(slider("musicSlider"), fresh.music());
    ASSERT_NE(game::settings::GameState::Instance(), nullptr);
    EXPECT_FLOAT_EQ(slider("fovSlider"), game::settings::GameState::Instance()->GetFov());
    EXPECT_GT(slider("fovSlider"), 0);
    EXPECT_EQ(Label("SettingsCanvas/OptionsUI/MusicValue"), "0.50");
}

// Every button of every menu screen can be reached with the arrow keys (a pad's d-pad and
// stick move the same axes), and Escape (a pad's Start, the phone's back key) steps back.
TEST_F(MenuFlow, EveryScreenWorksByKeysAlone) {
    store().SetInt(keys::TotalLevelsUnlocked, 11);
    world().scenes().LoadNow("MainMenu");
    Step();
    auto& ui = *world().Get<engine::ui::UiSystem>();
    auto& menu = *game::menus::MainMenuScriptHandler::mmsh;
    const char* arrows[] = {"UpArrow", "DownArrow", "LeftArrow", "RightArrow"};
    // What the arrows reach from the first control the first arrow selects: each control
    // is found again by replaying the arrows that led to it.
    const auto reachable = [&] {
        using Path = std::vector<int>;
        const auto goTo = [&](const Path& path) {
            ui.Select(nullptr);
            Tap("DownArrow");
            for (int a : path) Tap(arrows[a]);
        };
        const auto current = [&]() -> engine::core::Component* {
            if (auto* b = ui.selected()) return b;
            return ui.selectedSlider();
        };
        goTo({});
        std::vector<std::pair<engine::core::Component*, Path>> found{{current(), {}}};
        for (size_t i = 0; i < found.size(); ++i)
            for (int a = 0; a < 4; ++a) {
                Path path = found[i].second;
                path.push_back(a);
                goTo(path);
                auto* at = current();
                if (at && std::none_of(found.begin(), found.end(), [&](const auto& f) { return f.first == at; }))
                    found.emplace_back(at, path);
            }
        std::vector<engine::core::Component*> out;
        for (const auto& f : found) out.push_back(f.first);
        return out;
    };
    const auto expectAllReachable = [&](const char* screen) {
        const auto reached = reachable();
        for (auto* b : ui.navigableButtons())
            EXPECT_NE(std::find(reached.begin(), reached.end(), b), reached.end())
                << screen << ": no way to " << b->gameObject().name;
    };

    expectAllReachable("consent");
    Press("ConsentCanvas/Consent/Box/Agree");
    expectAllReachable("main");
    menu.settingsDialougStatus(true);
    Step();
    expectAllReachable("settings");
    PressEscape();
    EXPECT_FALSE(Shown("SettingsCanvas/OptionsUI"));
    EXPECT_TRUE(Shown("Canvas/MainPanel"));

    menu.showModeSelection();
    Step();
    expectAllReachable("modes");
    menu.selectMode(1);
    Step();
    expectAllReachable("levels");
    menu.selectLevel(3);
    Step();
    expectAllReachable("characters");
    world().FindObjectOfType<game::menus::SelectionStoreHandler>()->leftRightState(true);
    Press("Canvas/CharacterSelection/Characters/Buy");
    ASSERT_TRUE(Shown("MessageCanvas/NotEnoughCoins"));
    expectAllReachable("not enough coins");

    // Escape closes the message, then steps back panel by panel.
    PressEscape();
    EXPECT_FALSE(Shown("MessageCanvas/NotEnoughCoins"));
    EXPECT_TRUE(Shown("Canvas/CharacterSelection"));
    PressEscape();
    EXPECT_TRUE(Shown("Canvas/LevelSelection"));
    PressEscape();
    EXPECT_TRUE(Shown("Canvas/ModeSelection"));
    PressEscape();
    EXPECT_TRUE(Shown("Canvas/MainPanel"));
}

}  // namespace
