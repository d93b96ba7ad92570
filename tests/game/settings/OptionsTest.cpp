// The options, quality and volume screens in the game's headless world.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputScript.h"
#include "engine/render/Renderer.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameFloor.h"
#include "game/settings/GameState.h"
#include "game/settings/Options.h"
#include "game/settings/Quality.h"
#include "game/settings/SetVolume.h"
#include "tests/game/maps/HeadlessGame.h"

namespace game::settings {
namespace {

using engine::core::Json;

// Length of the start-up frame in Load, in seconds. The keyboard tests run at 0.02 instead.
constexpr float kFrame = 1.0f / 60;

// An options screen on the live settings: sliders (sensitivity 0..10 so that a value
// past the settings' range shows), value labels and the four on/off pairs.
// An options screen on the live settings: sliders (sensitivity 0..10 so that a value
// past the settings' range shows, field of view 60..120), value labels and the four
// on/off pairs, each label and slider an object named after its field.
const char* kOptionsScene = R"([
  {"prefab": "GameState"},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Options", "id": "options", "active": false, "components": [
      {"type": "RectTransform"},
      {"type": "Options", "sens": "#sens", "volume": "#volume", "music": "#music", "fov": "#fov",
       "graphics": ["#graphicsOn", "#graphicsOff"], "shake": ["#shakeOn", "#shakeOff"],
       "slowmo": ["#slowmoOn", "#slowmoOff"], "blur": ["#blurOn", "#blurOff"],
       "sensS": "#sensS", "volumeS": "#volumeS", "musicS": "#musicS", "fovS": "#fovS"}],
     "children": [
      {"name": "sens", "id": "sens", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "volume", "id": "volume", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "music", "id": "music", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "fov", "id": "fov", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "graphicsOn", "id": "graphicsOn", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "graphicsOff", "id": "graphicsOff", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "shakeOn", "id": "shakeOn", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "shakeOff", "id": "shakeOff", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "slowmoOn", "id": "slowmoOn", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "slowmoOff", "id": "slowmoOff", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "blurOn", "id": "blurOn", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "blurOff", "id": "blurOff", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "sensS", "id": "sensS", "components": [{"type": "RectTransform"}, {"type": "Slider", "maxValue": 10, "onValueChanged": [{"target": "#options", "type": "Options", "op": "UpdateSensitivity"}]}]},
      {"name": "volumeS", "id": "volumeS", "components": [{"type": "RectTransform"}, {"type": "Slider", "onValueChanged": [{"target": "#options", "type": "Options", "op": "UpdateVolume"}]}]},
      {"name": "musicS", "id": "musicS", "components": [{"type": "RectTransform"}, {"type": "Slider", "onValueChanged": [{"target": "#options", "type": "Options", "op": "UpdateMusic"}]}]},
      {"name": "fovS", "id": "fovS", "components": [{"type": "RectTransform"}, {"type": "Slider", "minValue": 60, "maxValue": 120, "onValueChanged": [{"target": "#options", "type": "Options", "op": "UpdateFov"}]}]}]}]}])";

// Runs each screen in the headless game. The helpers look their object up on every call instead of
// keeping a pointer, so they stay right after a test loads a second scene.
class OptionsTest : public ::testing::Test {
protected:
    // Takes a bare JSON array of objects and wraps it into a scene. The single step lets the
    // components do their first-frame work, so anything they should read at start, such as a
    // stored quality or the listener volume, must be set before this call.
    void Load(const std::string& objects) {
        game.world->scenes().LoadNowFromJson(Json::parse("{\"objects\": " + objects + "}"), "Options");
        game.world->Step(kFrame);
    }
    // The component of the (possibly inactive) object with this name.
    template <class T>
    T& Find(const std::string& name) {
        // An object with the right name but without a T is passed over and the search goes on. A
        // missing name throws, which fails the test with that name in the message instead of
        // following a null pointer.
        for (auto& o : game.world->objects())
            if (o->name == name)
                if (T* c = o->GetComponent<T>()) return *c;
        throw std::runtime_error("no " + name);
    }
    engine::ui::Text& Label(const std::string& id) { return Find<engine::ui::Text>(id); }
    engine::ui::Slider& Slider(const std::string& id) { return Find<engine::ui::Slider>(id); }
    // The options object starts inactive, so the search has to include inactive objects. The
    // settings must already have had their first frame, which Load provides, because opening the
    // screen reads them.
    Options& OpenOptions() {
        Load(kOptionsScene);
        auto* o = game.world->FindObjectOfType<Options>(true);
        o->Open();
        return *o;
    }
    // Valid only after a scene with settings has run a frame, since the instance is null until
    // then.
    GameState& state() { return *GameState::Instance(); }
    float listener() { return game.world->Get<engine::audio::AudioSystem>()->listenerVolume(); }
    engine::storage::SettingsStore& store() { return *game.world->Get<engine::storage::SettingsStore>(); }
    // Renderer levels run one ahead of the stored choices: stored 0, 1 and 2 for low, medium and
    // high become levels 1, 2 and 3.
    int level() { return game.world->Get<engine::render::Renderer>()->qualityLevel(); }

    mapstest::HeadlessGame game;
};

TEST_F(OptionsTest, NumbersShowWithTwoDecimalsAndTheFieldOfViewPlain) {
    struct Case {
        float value;
        const char* twoDecimals;
        const char* plain;
    };
    // 0.125 is exact in binary and so a true tie between 0.12 and 0.13; the expected text is the
    // one with the even last digit. The plain form drops trailing zeros, so 80 shows without a
    // decimal point and 72.5 keeps its one decimal.
    for (const Case& c : {Case{2.5f, "2.50", "2.5"}, Case{80, "80.00", "80"}, Case{72.5f, "72.50", "72.5"},
                          Case{0, "0.00", "0"}, Case{0.125f, "0.12", "0.125"}, Case{1, "1.00", "1"}}) {
        EXPECT_EQ(Options::TwoDecimals(c.value), c.twoDecimals);
        EXPECT_EQ(Options::PlainNumber(c.value), c.plain);
    }
}

TEST_F(OptionsTest, OpeningShowsTheSettingsAndAppliesTheSliders) {
    Load(kOptionsScene);
    // These are set after Load, because the settings instance exists only then, and before Open,
    // because opening is what copies them to the labels and sliders.
    state().SetSlowmo(false);
    state().SetSensitivity(2.5f);
    state().SetFov(140);  // outside the slider's range
    game.world->FindObjectOfType<Options>(true)->Open();
    EXPECT_EQ(Label("sens").text, "2.50");
    EXPECT_EQ(Label("volume").text, "0.75");
    EXPECT_EQ(Label("music").text, "0.50");
    // The slider's range wins: opening the screen changes that setting.
    EXPECT_EQ(Label("fov").text, "120");
    // The slider holds 140 at its maximum of 120, and that value flows back through its change
    // callback into the settings.
    EXPECT_FLOAT_EQ(state().GetFov(), 120);
    EXPECT_TRUE(game.world->log().Contains("0.5"));
    // Slow motion off: its on label dim, its off label lit; the others the other way.
    const common::Color lit{1, 1, 1, 1}, dim{0.5f, 0.5f, 0.5f, 0.5f};
    // The dim colour halves the alpha as well as the three colour channels, and the comparison
    // covers all four.
    EXPECT_EQ(Label("slowmoOn").color, dim);
    EXPECT_EQ(Label("slowmoOff").color, lit);
    for (const char* on : {"graphicsOn", "shakeOn", "blurOn"}) EXPECT_EQ(Label(on).color, lit) << on;
}

// SetValue on a slider fires its onValueChanged entry, which calls the matching update method on
// the options. No frame is stepped, so label and setting must both follow within the call.
TEST_F(OptionsTest, SlidersSetTheSettingsAndShowTheValueAsRead) {
    OpenOptions();
    Slider("sensS").SetValue(7);
    EXPECT_EQ(Label("sens").text, "7.00") << "the label shows the slider, before the clamp";
    // The slider goes up to 10 but the setting stops at 5, so label and setting differ here.
    EXPECT_FLOAT_EQ(state().GetSensitivity(), 5);
    Slider("sensS").SetValue(2.5f);
    EXPECT_EQ(Label("sens").text, "2.50");
    Slider("volumeS").SetValue(0.3f);
    EXPECT_EQ(Label("volume").text, "0.30");
    // The volume is checked at the listener rather than in the settings, which shows that the
    // slider's value gets all the way to the audio system.
    EXPECT_FLOAT_EQ(listener(), 0.3f);
    Slider("musicS").SetValue(0.25f);
    EXPECT_EQ(Label("music").text, "0.25");
    EXPECT_FLOAT_EQ(state().GetMusic(), 0.25f);
    Slider("fovS").SetValue(80);
    EXPECT_EQ(Label("fov").text, "80");
    EXPECT_FLOAT_EQ(state().GetFov(), 80);
}

// One on/off setting: the options method that changes it, the settings field that must follow, and
// the objects holding its two labels. Pointers to members let one test body serve all four
// settings.
struct ChoiceCase {
    const char* name;
    void (Options::*change)(bool);
    bool GameState::*field;
    const char* on;
    const char* off;
};

// Adds a parameter to the fixture, so Load, Label and the other helpers work as in the plain
// tests.
class ChoiceTest : public OptionsTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, AChoiceSetsTheSettingAndLightsItsLabel) {
    const ChoiceCase& c = GetParam();
    Options& o = OpenOptions();
    const common::Color lit{1, 1, 1, 1}, dim{0.5f, 0.5f, 0.5f, 0.5f};
    // Both directions run on the same open screen, so the second pass also shows that the two
    // labels swap back.
    for (bool b : {false, true}) {
        (o.*c.change)(b);
        EXPECT_EQ(state().*c.field, b);
        EXPECT_EQ(Label(c.on).color, b ? lit : dim);
        EXPECT_EQ(Label(c.off).color, b ? dim : lit);
    }
}

// The lambda turns the name field into the test's suffix. GoogleTest accepts only letters, digits
// and underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(
    Options, ChoiceTest,
    ::testing::Values(ChoiceCase{"Graphics", &Options::ChangeGraphics, &GameState::graphics, "graphicsOn", "graphicsOff"},
                      ChoiceCase{"Blur", &Options::ChangeBlur, &GameState::blur, "blurOn", "blurOff"},
                      ChoiceCase{"Shake", &Options::ChangeShake, &GameState::shake, "shakeOn", "shakeOff"},
                      ChoiceCase{"Slowmo", &Options::ChangeSlowmo, &GameState::slowmo, "slowmoOn", "slowmoOff"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each button's object name equals its id, so the tests can find by name the same buttons the
// quality component refers to by id. The button of the current choice is the one that cannot be
// pressed.
const char* kQualityScene = R"([
    {"name": "low", "id": "low", "components": [{"type": "Button"}]},
    {"name": "medium", "id": "medium", "components": [{"type": "Button"}]},
    {"name": "high", "id": "high", "components": [{"type": "Button"}]},
    {"name": "Quality", "components": [
      {"type": "Quality", "lowTick": "#low", "mediumTick": "#medium", "highTick": "#high"}]}])";

// Follows a choice through its three effects: the number in the store, the renderer level and the
// button that is locked. Medium, for example, stores 1, sets level 2 and frees the low button
// again.
TEST_F(OptionsTest, AnEmptyStoreStartsOnLowAndAChoiceIsStoredAndReapplied) {
    Load(kQualityScene);
    EXPECT_EQ(level(), 1);
    EXPECT_TRUE(game.world->log().Contains("Low Setting"));
    EXPECT_FALSE(Find<engine::ui::Button>("low").interactable());
    EXPECT_TRUE(Find<engine::ui::Button>("medium").interactable());

    game.world->FindObjectOfType<Quality>()->mediumClick();
    EXPECT_EQ(store().GetInt("Settings"), 1);
    EXPECT_EQ(level(), 2);
    EXPECT_TRUE(game.world->log().Contains("Medium Setting"));
    EXPECT_TRUE(Find<engine::ui::Button>("low").interactable());
    EXPECT_FALSE(Find<engine::ui::Button>("medium").interactable());

    // Moves the renderer away from medium first, so that level 2 after the reload can only come
    // from the stored choice.
    game.world->Get<engine::render::Renderer>()->SetQualityLevel(3);
    Load(kQualityScene);  // the next screen applies medium again
    EXPECT_EQ(level(), 2);
    EXPECT_FALSE(Find<engine::ui::Button>("medium").interactable());
    game.world->FindObjectOfType<Quality>()->highClick();
    EXPECT_EQ(store().GetInt("Settings"), 2);
    EXPECT_EQ(level(), 3);
    EXPECT_TRUE(game.world->log().Contains("High Setting"));
}

// Stored choices are 0 to 2, so 7 matches none of them: the renderer keeps its level and no button
// is locked.
TEST_F(OptionsTest, AnUnknownStoredChoiceAppliesNothing) {
    store().SetInt("Settings", 7);
    // Level 3 is also what high would set, so the level alone would not rule that choice out. The
    // check that the high button is still free does.
    game.world->Get<engine::render::Renderer>()->SetQualityLevel(3);
    Load(kQualityScene);
    EXPECT_EQ(level(), 3);
    for (const char* id : {"low", "medium", "high"}) EXPECT_TRUE(Find<engine::ui::Button>(id).interactable());
}

// There is no quality screen in this scene; the settings prefab alone must bring the stored choice
// to the renderer. Starting from level 1 makes sure that 3 comes from the store.
TEST_F(OptionsTest, ThePlayScenesApplyTheStoredQualityAtStart) {
    store().SetInt("Settings", 2);
    game.world->Get<engine::render::Renderer>()->SetQualityLevel(1);
    Load(R"([{"prefab": "GameState"}])");
    EXPECT_EQ(level(), 3);
}

TEST_F(OptionsTest, TheVolumeSliderStartsAtTheListenerVolumeAndSetsIt) {
    // Set before Load, because the component copies the listener volume into the slider when it
    // starts.
    game.world->Get<engine::audio::AudioSystem>()->SetListenerVolume(0.4f);
    Load(R"([{"name": "vol", "id": "vol", "components": [
        {"type": "Slider", "onValueChanged": [{"target": "#vol", "type": "SetVolume", "op": "VolumeCon"}]},
        {"type": "SetVolume", "vol": "#vol"}]}])");
    EXPECT_FLOAT_EQ(Slider("vol").value(), 0.4f);
    // The slider and the volume component sit on the same object, and the slider's callback
    // targets that object by its own id.
    Slider("vol").SetValue(0.9f);
    EXPECT_FLOAT_EQ(listener(), 0.9f);
}

TEST_F(OptionsTest, ThePausePanelLeadsToTheOptionsByKeyboardAlone) {
    game.world->scenes().LoadNow("Map1");
    // Pause; arrows reach the panel's Options button and Enter opens the screen. There the
    // first arrow selects the first control, the sensitivity slider; two down is the
    // music slider, which right moves a twentieth up. On down: field of view, then the
    // quality row (Low), right along it to High and to Back; up from Back is the column
    // of choices (motion blur, then slow motion), right is its off button, Enter presses.
    game.input->SetScript(engine::input::InputScript::Parse(
        "1 key Escape tap\n5 key DownArrow tap\n8 key DownArrow tap\n11 key DownArrow tap\n14 key Return tap\n"
        "17 key DownArrow tap\n20 key DownArrow tap\n23 key DownArrow tap\n26 key RightArrow tap\n"
        "29 key DownArrow tap\n32 key DownArrow tap\n35 key RightArrow tap\n38 key RightArrow tap\n"
        "41 key RightArrow tap\n44 key UpArrow tap\n47 key UpArrow tap\n50 key RightArrow tap\n"
        "53 key Return tap\n", "keys"));
    // The last tap is at frame 53, so 56 frames leave a few for it to take effect. The gaps
    // between taps keep each one a separate press.
    game.world->Run(56, 0.02f);
    ASSERT_TRUE(GameState::Instance());
    // This search skips inactive objects, so finding the component means that the screen is open.
    ASSERT_TRUE(game.world->FindObjectOfType<Options>()) << "the options screen is open";
    EXPECT_FALSE(state().slowmo);
    // One press to the right moves the slider by a twentieth of its range: 0.5 + 0.05 = 0.55.
    EXPECT_FLOAT_EQ(state().GetMusic(), 0.55f);
    // The map's own options screen names its label differently from the small test scene above.
    EXPECT_EQ(Label("MusicValue").text, "0.55");
}

// The frames are run in three parts so that the state can be checked after each press: 18 frames
// take in the Enter at 14, 6 more the Escape at 20, and another 6 the Escape at 26.
TEST_F(OptionsTest, EscapeClosesTheOptionsAndLeavesTheGamePausedTillTheNextPress) {
    game.world->scenes().LoadNow("Map1");
    // Pause, open the options from the pause panel, then Escape twice.
    game.input->SetScript(engine::input::InputScript::Parse(
        "1 key Escape tap\n5 key DownArrow tap\n8 key DownArrow tap\n11 key DownArrow tap\n14 key Return tap\n"
        "20 key Escape tap\n26 key Escape tap\n", "keys"));
    // A reference into the live game state, so each check below sees the current value. It holds
    // only while this world and its scene stay loaded.
    const auto& run = game::core::GameFloor::Of(*game.world).run;
    game.world->Run(18, 0.02f);
    ASSERT_TRUE(game.world->FindObjectOfType<Options>()) << "the options screen is open";
    ASSERT_TRUE(run.paused);
    game.world->Run(6, 0.02f);
    // The options object still exists but is inactive, which this search does not report.
    EXPECT_FALSE(game.world->FindObjectOfType<Options>()) << "Escape closed the options";
    EXPECT_TRUE(run.paused) << "the same press did not also resume the game";
    game.world->Run(6, 0.02f);
    EXPECT_FALSE(run.paused);
}

}  // namespace
}  // namespace game::settings
