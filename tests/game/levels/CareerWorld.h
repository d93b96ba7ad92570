/*
 * Builds a complete career scene as JSON and runs it in a headless world that tests step frame by
 * frame. CareerScene describes the objects, with "#id" strings linking the controller to its
 * screens, levels and character. CareerWorld sets up the subsystems, writes the menu's choices
 * into the store and only then loads the scene, because the controller picks its level from those
 * keys. Tests then drive the controller directly, advance time with Step, StepUntil or BeginPlay,
 * and read results through Shown, Label and the store. The accessors go through static instances,
 * so only one CareerWorld should be alive at a time.
 */
#pragma once
// A headless level run over the real content: a small level scene with the level
// controller and its screens, three career levels (each with its countdown and start),
// the real player template as the one character, and the trigger zones on a floor. The
// settings store is a real one in a private folder; the coin store is a small component
// of the test's own that serves the game floor's contract.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/TempDir.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/StorageSubsystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameFloor.h"
#include "game/core/StoredKeys.h"
#include "game/levels/GameplayScript_Handler.h"
#include "game/levels/LevelModel_Handler.h"
#include "game/levels/TimerScript.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/support/TestCoinStore.h"

namespace careertest {

namespace fs = std::filesystem;
namespace keys = game::core::keys;

using testsupport::TestCoinStore;

// A scene event's target that counts its calls.
class EndProbe : public engine::core::Behaviour {
public:
    // Counts up for the life of the world, so a test for "once" compares it with 1 after giving a
    // repeat time to happen.
    int calls = 0;
    void Hit() { ++calls; }
};

// As many levels as the game's career scene holds.
inline constexpr int kCareerLevels = 12;

// The level scene. Level i sits at x = 100 i; the trigger zones lie on level 0's floor
// along +Z from its start at (0, 0, 0).
inline nlohmann::json CareerScene() {
    using nlohmann::json;
    // Screens start inactive, so one that is shown was raised by the controller. Here the id sits
    // on the object itself, because the controller's screen fields refer to whole objects.
    auto screen = [](const char* name, const char* id) {
        return json{{"name", name}, {"id", id}, {"active", false},
                    {"components", json::array({{{"type", "RectTransform"}}})}};
    };
    // The id sits on the Text component and not on the object, so "#objText" and the like resolve
    // to the text itself. The same goes for the images below.
    auto label = [](const char* name, const char* id) {
        return json{{"name", name}, {"components", json::array({{{"type", "RectTransform"}}, {{"type", "Text"}, {"id", id}}})}};
    };
    // A Filled image shows part of itself according to fillAmount, which is what the ring and bar
    // tests read.
    auto image = [](const char* name, const char* id, float fill) {
        return json{{"name", name},
                    {"components", json::array({{{"type", "RectTransform"}},
                                                {{"type", "Image"}, {"id", id}, {"imageType", "Filled"}, {"fillAmount", fill}}})}};
    };
    // Made with json::array because a plain brace list whose elements are all pairs beginning with
    // a string would turn into an object.
    json levels = json::array();
    json levelRefs = json::array();
    for (int i = 0; i < kCareerLevels; ++i) {
        const std::string n = std::to_string(i);
        // Collected apart from the level objects: the controller lists these references before the
        // levels themselves appear in the scene.
        levelRefs.push_back("#level" + n);
        // Level 3, for example, stands at x = 300, and its Start child has no position of its own,
        // so the character begins right there. The level and its Countdown are both inactive:
        // switching the level on does not start its clock, which waits for play to begin. Only
        // level 1 is a night level.
        levels.push_back({{"name", "Level" + n},
                          {"id", "level" + n},
                          {"active", false},
                          {"position", {100 * i, 0, 0}},
                          {"components", json::array({{{"type", "LevelModel_Handler"},
                                                       {"primaryObjective", "Objective " + n},
                                                       {"timeAloted", 100},
                                                       {"timerScript", "#timer" + n},
                                                       {"playerStart", "#start" + n},
                                                       {"directionalLight", "#sun"},
                                                       {"_daySky", "sky:day"},
                                                       {"_nightSky", "sky:night"},
                                                       {"isNight", i == 1}}})},
                          {"children", json::array({{{"name", "Countdown"},
                                                     {"active", false},
                                                     {"components", json::array({{{"type", "TimerScript"}, {"id", "timer" + n}}})}},
                                                    {{"name", "Start"}, {"id", "start" + n}}})}});
    }
    // The box is 4 wide, 2 high and 1 deep around y = 1, so it stands on the floor and covers half
    // a unit either way along Z. Keys in extra are merged into the zone's component, not into its
    // collider.
    auto zone = [](const char* name, const char* type, float z, json extra = json::object()) {
        json c = {{"type", type}};
        c.update(extra);
        return json{{"name", name},
                    {"position", {0, 1, z}},
                    {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {4, 2, 1}}}, c})}};
    };
    json objects = json::array();
    // Neither the day nor the night intensity, so a test can tell that a level has set it.
    objects.push_back({{"name", "Sun"}, {"components", json::array({{{"type", "Light"}, {"id", "sun"}, {"intensity", 0.5}}})}});
    // One unit thick and centred at -0.5, which puts the top at y = 0. It reaches 200 units each
    // way, enough to lie under the starts of levels 0 and 1.
    objects.push_back({{"name", "Floor"}, {"layer", "Ground"}, {"position", {0, -0.5, 0}}, {"scale", {400, 1, 400}},
                       {"components", json::array({{{"type", "BoxCollider"}}})}});
    // Each "#" value must match an id given elsewhere in this scene. The loading screen's 0.5 s
    // are 30 frames, and a watched video grants 30 s. Several tests work their numbers out from
    // these two.
    objects.push_back({{"name", "Controller"},
                       {"components", json::array({{{"type", "GameplayScript_Handler"},
                                                    {"objDialoug", "#obj"},
                                                    {"objText", "#objText"},
                                                    {"gpButtons", {"#buttons"}},
                                                    {"loadingScreen", "#loading"},
                                                    {"loadingScreenDisplayTime", 0.5},
                                                    {"LoadingImage", "#bar"},
                                                    {"loading_Text", "#percent"},
                                                    {"pauseScreen", "#pause"},
                                                    {"failedScreen", "#failed"},
                                                    {"completeScreen", "#complete"},
                                                    {"Levels", levelRefs},
                                                    {"skipCutScene", "#skip"},
                                                    {"totalCoinsEarned", "#coins"},
                                                    {"timerText", "#timerText"},
                                                    {"rewardedAd", "#offer"},
                                                    {"spinnerImage", "#ring"},
                                                    {"timeToBeAlotedAfterRewardedVideo", 30},
                                                    {"_players", {"#character"}}}})}});
    objects.push_back({{"name", "Probe"}, {"components", json::array({{{"type", "EndProbe"}, {"id", "probe"}}})}});
    json canvas = {{"name", "Canvas"}, {"components", json::array({{{"type", "Canvas"}}})}, {"children", json::array()}};
    // Each pair is the object's name, which Shown looks up, and the id the controller refers to.
    // Only the first spells out std::pair, since the element type cannot be deduced from the bare
    // braces.
    for (auto [name, id] : {std::pair{"Objectives", "obj"}, {"Buttons", "buttons"}, {"Loading", "loading"},
                            {"Pause", "pause"}, {"Failed", "failed"}, {"Complete", "complete"}, {"Skip", "skip"},
                            {"Offer", "offer"}})
        canvas["children"].push_back(screen(name, id));
    canvas["children"].push_back(label("ObjText", "objText"));
    canvas["children"].push_back(label("Percent", "percent"));
    canvas["children"].push_back(label("Coins", "coins"));
    canvas["children"].push_back(label("TimerText", "timerText"));
    canvas["children"].push_back(image("Bar", "bar", 0));
    canvas["children"].push_back(image("Ring", "ring", 0));
    objects.push_back(canvas);
    for (auto& l : levels) objects.push_back(l);
    // The zones are 10 units apart and 1 deep, so a player placed in one does not touch the next.
    objects.push_back(zone("Finish", "Finish_Point", 10));
    objects.push_back(zone("Death", "Death_Trigger", 20));
    objects.push_back(zone("Lava", "Lava", 30));
    objects.push_back(zone("Respawn", "Respawn", 40, {{"respawnPoint", "#respawnPoint"}}));
    // Lies beyond the last zone, so a respawned player does not land in another trigger.
    objects.push_back({{"name", "RespawnPoint"}, {"id", "respawnPoint"}, {"position", {0, 3, 50}}});
    // Inactive until the controller takes it from its _players list, where it is the only entry
    // and so the only character.
    objects.push_back({{"prefab", "Player"}, {"id", "character"}, {"active", false}});
    return json{{"objects", objects}};
}

class CareerWorld {
public:
    // `selected` and `unlocked` go into the store as the menus would leave them.
    explicit CareerWorld(int selected = 0, int unlocked = 0, bool withCoinStore = true) : dir_("kinetic-career") {
        world = std::make_unique<engine::core::World>(
            engine::core::WorldConfig{.contentDir = engine::core::DefaultContentDir(), .headless = true});
        world->log().SetEcho(false);
        // Log lines are kept for inspection and not printed.
        world->log().SetCapture(true);
        // The store lives in this world's own temporary folder, so no test sees keys left behind
        // by another.
        store = &world->AddSubsystem<engine::storage::StorageSubsystem>(*world, dir_.path()).store();
        input = &world->AddSubsystem<engine::input::Input>(*world);
        world->AddSubsystem<engine::physics::PhysicsWorld>(*world);
        world->AddSubsystem<engine::audio::AudioSystem>(
            *world, engine::audio::AudioOptions{.output = engine::audio::AudioOptions::Output::Loopback});
        world->AddSubsystem<engine::ui::UiSystem>(*world);
        store->SetInt(keys::DownTownMode, 1);
        // The keys must be in place before the scene loads, since the controller takes its level
        // and unlock count from them.
        store->SetInt(keys::SelectedLevel, selected);
        store->SetInt(keys::TotalLevelsUnlocked, unlocked);
        world->scenes().LoadNowFromJson(CareerScene(), "Career");
        // Added after the scene but before the first frame, so the store is there by the time the
        // run starts. Without it coins stays null.
        if (withCoinStore) coins = &world->CreateObject("CoinStore").AddComponent<TestCoinStore>();
        // One frame, so that the controller, level model and player can be used as soon as the
        // constructor returns.
        Step();
    }
    // Members are destroyed in reverse order, which would remove dir_ before world. The explicit
    // reset turns that around.
    ~CareerWorld() { world.reset(); }  // before its store's folder goes

    void Step(int frames = 1) {
        // A fixed 1/60 s per frame whatever the real speed, so 60 steps are one second of unscaled
        // time. While paused at 0.01 they advance scaled time by only a hundredth of that.
        for (int i = 0; i < frames; ++i) world->Step(1.0f / 60);
    }
    // Steps until `done` holds, at most `limit` frames; the frames taken.
    template <class F>
    int StepUntil(F done, int limit = 2000) {
        int n = 0;
        // The condition is tested before the first step, so one that already holds takes 0 frames.
        // Reaching the limit is not reported as a failure: callers must check the condition again
        // afterwards.
        while (!done() && n < limit) {
            Step();
            ++n;
        }
        return n;
    }
    game::levels::GameplayScript_Handler& controller() const { return *game::levels::GameplayScript_Handler::gsh; }
    // Goes through the controller, so it follows the level actually chosen. There must be a
    // controller with a current level, as nothing here checks for null.
    game::levels::LevelModel_Handler& model() const { return *controller().currentLevelModel; }
    game::levels::TimerScript& timer() const { return *model().timerScript; }
    // Returned as a pointer, unlike the others, so that a test can check whether there is a player
    // at all.
    game::player::PlayerMovement* player() const { return game::player::PlayerMovement::Instance; }
    game::core::GameFloor& floor() const { return game::core::GameFloor::Of(*world); }
    bool Shown(const char* name) const {
        auto* o = world->Find(std::string("Canvas/") + name);
        // A missing object counts as not shown, so a misspelt name passes a check for false.
        // activeSelf looks at the screen alone, not at the canvas above it.
        return o && o->activeSelf();
    }
    std::string Label(const char* name) const {
        auto* o = world->Find(std::string("Canvas/") + name);
        auto* t = o ? o->GetComponent<engine::ui::Text>() : nullptr;
        // Empty both for an empty text and for a missing object or component, so a test expecting
        // "" does not prove that the label exists.
        return t ? t->text : std::string();
    }
    // Runs the opening (loading screen, objectives) and closes the objectives: play begins.
    void BeginPlay() {
        // Waits out the loading screen and any cut scene. The frame after closing the objectives
        // lets the countdown start.
        StepUntil([&] { return Shown("Objectives"); });
        controller().closeObjectiveDialoug();
        Step();
    }
    // Puts the player's body at `p`, at rest.
    void PutPlayer(common::Vec3 p) {
        player()->transform().SetPosition(p);
        // Without this the speed from before the move, such as that of a fall, would carry on at
        // the new place. A player without a body is only moved.
        if (player()->rb) player()->rb->SetVelocity({});
    }
    float timeScale() const { return world->time().timeScale; }

    std::unique_ptr<engine::core::World> world;
    // This and the two pointers below belong to objects inside world and must not be used once it
    // is gone.
    engine::storage::SettingsStore* store = nullptr;
    engine::input::Input* input = nullptr;
    TestCoinStore* coins = nullptr;

private:
    // Declared last yet ready before the constructor's body runs, where the storage subsystem is
    // given its path.
    testutil::TempDir dir_;
};

}  // namespace careertest
