/*
 * Describes the menu scene as JSON, loads it into a headless engine world and gives tests short
 * ways to act on it and look at it. The constructor sets the order: world, log capture, storage,
 * audio and UI, then the test's own store values, then the scene and one frame to start it. Inside
 * the scene, components point at each other by "#id", while tests find objects by their names as a
 * path below the canvas. Renaming either side therefore breaks different users.
 */
#pragma once
// A headless main menu over a real settings store in a private folder: the coin store
// (prices 0, 100, 250; rewards per level), the menu with its panels, five career level
// buttons with their locks, the free-mode button, the character view with three models,
// and an ad manager of the test's own that counts the adverts asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/TempDir.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/storage/StorageSubsystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameFloor.h"
#include "game/core/StoredKeys.h"
#include "game/menus/MainMenuScriptHandler.h"
#include "game/menus/SelectionStoreHandler.h"
#include "game/menus/StoreScriptHandler.h"

namespace menutest {

namespace fs = std::filesystem;
namespace keys = game::core::keys;

// Counts the adverts the menu asks for.
class TestAds : public engine::core::Behaviour, public game::core::IAds {
public:
    // Only ShowKestrel adds to this; the other two requests leave it alone.
    int interstitials = 0;
    // Registers this object with the world's GameFloor as its ad service, so no real ad manager is
    // needed in the scene.
    void Awake() override { game::core::GameFloor::Of(world()).ads.Set(*this, *this); }
    void ShowVesperAd() override {}
    void ShowKestrel() override { ++interstitials; }
    // Grants nothing; a test that wants the reward raises rewardedVideoWatched itself.
    void Kestrel_Reward_Video_Show() override {}
};

// What a test may vary in the character view. currentSelected goes into the scene unchecked, so it
// can lie outside the models on purpose.
struct MenuOptions {
    int models = 3;
    int currentSelected = 0;
};

// Builds the whole scene as a value, without touching the engine; the result depends only on the
// options.
inline nlohmann::json MenuScene(const MenuOptions& o) {
    using nlohmann::json;
    auto rect = json{{"type", "RectTransform"}};
    // The id sits on the object itself, so "#main" refers to the object that is shown and hidden.
    auto panel = [&](const char* name, const char* id, bool active, json children = json::array()) {
        return json{{"name", name}, {"id", id}, {"active", active},
                    {"components", json::array({rect})}, {"children", children}};
    };
    // Here the id sits on the Text component, not on the object, because the fields that refer to
    // labels are given a text to write to.
    auto label = [&](const char* name, const char* id) {
        return json{{"name", name}, {"components", json::array({rect, {{"type", "Text"}, {"id", id}}})}};
    };
    json levels = json::array();
    // Five levels, matching the five rewards below. Each has a child called Lock, and LevelOpen
    // depends on that name.
    for (int i = 0; i < 5; ++i)
        levels.push_back({{"name", "Level" + std::to_string(i)},
                          {"components", json::array({rect})},
                          {"children", json::array({panel("Lock", ("lock" + std::to_string(i)).c_str(), true)})}});
    json models = json::array(), modelRefs = json::array();
    // Only the selected model starts active; with an index outside the list none does. The order
    // of modelRefs is the character number, which is also the index into the price table.
    for (int i = 0; i < o.models; ++i) {
        models.push_back({{"name", "Model" + std::to_string(i)}, {"id", "model" + std::to_string(i)},
                          {"active", i == o.currentSelected}});
        modelRefs.push_back("#model" + std::to_string(i));
    }
    // Starts hidden, so the view does not start until a test opens it. The buttons are bare
    // panels, as tests call the handler's methods and never click.
    json selection = panel("Selection", "selection", false,
                           {panel("Left", "left", true), panel("Right", "right", true), panel("Select", "select", true),
                            panel("Buy", "buy", true), panel("Price", "price", true, {label("PriceText", "priceText")}),
                            panel("NotEnough", "notEnough", false)});
    // The models become children of the panel, which gives them paths such as "Selection/Model0".
    for (auto& m : models) selection["children"].push_back(m);
    selection["components"].push_back({{"type", "SelectionStoreHandler"},
                                       {"objectSelected", modelRefs},
                                       {"currentSelected", o.currentSelected},
                                       {"leftButton", "#left"},
                                       {"rightButton", "#right"},
                                       {"selectPlayer", "#select"},
                                       {"buyPlayer", "#buy"},
                                       {"costOfPlayer", "#price"},
                                       {"notEnoughCoins", "#notEnough"},
                                       {"costOfPlayerText", "#priceText"}});
    // json::array is spelled out because the JSON library reads a bare braced list of string-keyed
    // pairs as one object, not as a list.
    json canvas = {{"name", "Canvas"},
                   {"components", json::array({{{"type", "Canvas"}}})},
                   {"children", json::array({
                        panel("Main", "main", true, {label("Coins", "coins0")}),
                        panel("Mode", "mode", false,
                              {{{"name", "FreeMode"}, {"id", "free"}, {"components", json::array({rect})},
                                {"children", json::array({label("Label", "freeLabel"), panel("Lock", "freeLock", true)})}}}),
                        panel("LevelSelection", "levelSelection", false,
                              {{{"name", "Levels"}, {"id", "levels"}, {"components", json::array({rect})}, {"children", levels}},
                               label("Coins", "coins1")}),
                        selection,
                        panel("Settings", "settings", false),
                        panel("Consent", "consent", false),
                        panel("Loading", "loading", false, {label("Percent", "percent")}),
                    })}};
    json objects = json::array();
    // Both tables count from 0: rewards by level, prices by character, so character 0 costs
    // nothing and character 2 costs 250.
    objects.push_back({{"name", "Store"},
                       {"components", json::array({{{"type", "StoreScriptHandler"},
                                                    {"rewardPerLevels", {10, 20, 30, 40, 50}},
                                                    {"costOfProduct", {0, 100, 250}}}})}});
    objects.push_back({{"name", "Ads"}, {"components", json::array({{{"type", "TestAds"}}})}});
    // The menu refers to ids in the canvas, which is added after it, so references may point
    // forward. UserCoins names two labels, which is why the main menu and the level selection show
    // the same balance.
    objects.push_back({{"name", "Menu"},
                       {"components", json::array({{{"type", "MainMenuScriptHandler"},
                                                    {"Consent", "#consent"},
                                                    {"loading_Text", "#percent"},
                                                    {"loadingPanel", "#loading"},
                                                    {"mainMenu", "#main"},
                                                    {"settingsDialoug", "#settings"},
                                                    {"modeSelection", "#mode"},
                                                    {"levelSelection", "#levelSelection"},
                                                    {"levelsParent", "#levels"},
                                                    {"freeMode", "#free"},
                                                    {"selectionScene", "#selection"},
                                                    {"UserCoins", {"#coins0", "#coins1"}},
                                                    {"coinstoadd", 40}}})}});
    objects.push_back(canvas);
    return json{{"objects", objects}};
}

// Owns everything a test needs; each test makes its own, so stored keys do not carry over from one
// to the next.
class MenuWorld {
public:
    // `before` fills the store as earlier runs left it, before the menu starts.
    explicit MenuWorld(const std::function<void(engine::storage::SettingsStore&)>& before = {},
                       MenuOptions options = {})
        : dir_("kinetic-menu") {
        // dir_ was set in the initialiser list, before this body runs, so its path is ready for
        // the storage below.
        world = std::make_unique<engine::core::World>(
            engine::core::WorldConfig{.contentDir = engine::core::DefaultContentDir(), .headless = true});
        world->log().SetEcho(false);
        // Capture has to be on before the scene loads, or lines logged at start-up would be lost
        // to Logged.
        world->log().SetCapture(true);
        store = &world->AddSubsystem<engine::storage::StorageSubsystem>(*world, dir_.path()).store();
        audio = &world->AddSubsystem<engine::audio::AudioSystem>(
            *world, engine::audio::AudioOptions{.output = engine::audio::AudioOptions::Output::Loopback});
        world->AddSubsystem<engine::ui::UiSystem>(*world);
        // An empty function tests false; calling it would throw, and many tests pass none.
        if (before) before(*store);
        // Comes after the store is filled, because the menu reads its keys as it starts: unlocked
        // levels, consent, coins and the flags for coming back.
        world->scenes().LoadNowFromJson(MenuScene(options), "MainMenu");
        // One frame lets the handlers start, so tests see the settled menu.
        Step();
    }
    // Members are destroyed in reverse order of declaration, so dir_, declared last, would
    // otherwise go first, under a store still in use.
    ~MenuWorld() { world.reset(); }  // before its store's folder goes

    // Sixty frames make one second of unscaled time.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(1.0f / 60);
    }
    // Reached through a static pointer that is not checked here, so a scene must have been loaded.
    // It also means one menu at a time: two menu worlds alive together would share it.
    game::menus::MainMenuScriptHandler& menu() const { return *game::menus::MainMenuScriptHandler::mmsh; }
    game::menus::StoreScriptHandler& coins() const { return *game::menus::StoreScriptHandler::storeScript; }
    // The component can be fetched while the panel is hidden, but it is ready for use only after
    // OpenCharacters.
    game::menus::SelectionStoreHandler& view() const {
        return *Object("Selection")->GetComponent<game::menus::SelectionStoreHandler>();
    }
    TestAds& ads() const { return *world->Find("Ads")->GetComponent<TestAds>(); }
    // By path below the canvas, shown or not.
    engine::core::GameObject* Object(const std::string& path) const {
        auto* canvas = world->Find("Canvas");
        // Gives null when the canvas or the path is missing; Shown then answers false and Label an
        // empty string, without a crash.
        auto* t = canvas ? canvas->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    // Opens the character view, which starts on its first frame shown.
    void OpenCharacters() {
        // Goes straight to the panel, past modes and levels, so neither mode key is set on the
        // way.
        menu().showSelectionScene();
        Step();
    }
    bool Shown(const std::string& path) const {
        auto* o = Object(path);
        // Looks at the object's own flag and ignores its parents, so a lock can be read while the
        // panel around it is hidden.
        return o && o->activeSelf();
    }
    std::string Label(const std::string& path) const {
        auto* o = Object(path);
        auto* t = o ? o->GetComponent<engine::ui::Text>() : nullptr;
        return t ? t->text : std::string();
    }
    // Keep i within 0 to 4: a lock that does not exist is not shown either, and would count as
    // open.
    bool LevelOpen(int i) const { return !Shown("LevelSelection/Levels/Level" + std::to_string(i) + "/Lock"); }
    bool FreeModeOpen() const { return !Shown("Mode/FreeMode/Lock"); }
    bool Logged(const std::string& line) const {
        const auto& lines = world->log().lines();
        // Matches a complete line, not a part of one, among all those captured so far.
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Which of the four panels are shown, as "main mode level selection" flags.
    std::string Panels() const {
        std::string s;
        for (const char* p : {"Main", "Mode", "LevelSelection", "Selection"}) s += Shown(p) ? '1' : '0';
        return s;
    }

    std::unique_ptr<engine::core::World> world;
    // Points into a subsystem of the world, as does audio below, and is valid only as long as the
    // world is.
    engine::storage::SettingsStore* store = nullptr;
    engine::audio::AudioSystem* audio = nullptr;

private:
    testutil::TempDir dir_;
};

}  // namespace menutest
