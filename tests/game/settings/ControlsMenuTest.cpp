// The controls screen (content/prefabs/Controls.json) in the game's headless world over a
// real settings store: press-to-bind from the keyboard and from a pad driving the menu,
// refused conflicts, the look choices, and what the store keeps across runs.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/StoredKeys.h"
#include "game/settings/ControlsMenu.h"
#include "tests/ShiftedLines.h"
#include "tests/TempDir.h"
#include "tests/game/maps/HeadlessGame.h"
#include "tests/engine/input/VirtualPad.h"

namespace game::settings {
namespace {

namespace keys = game::core::keys;
using engine::input::Action;
using engine::input::Bindings;
using engine::input::KeyCode;
using engine::input::KeyControl;
using engine::input::PadButton;

// The same step is used throughout, so a script's frame numbers always mean the same simulated
// time: three frames are 0.06 s.
constexpr float kFrame = 0.02f;

// The game's engine over the store in `dir` (worlds made one after another share it).
struct Game : mapstest::HeadlessGame {
    // The base is built first, so the world already exists when the store is fetched from it. The
    // world keeps ownership of the store.
    explicit Game(const std::filesystem::path& dir)
        : HeadlessGame(1, dir), store(world->Get<engine::storage::SettingsStore>()) {}
    // Takes the text of a JSON array and wraps it as a scene's object list. The step afterwards
    // gives the new objects a frame before the caller touches them.
    void Load(const char* objects) {
        world->scenes().LoadNowFromJson(nlohmann::json::parse(std::string("{\"objects\": ") + objects + "}"), "Test");
        world->Step(kFrame);
    }
    // The returned menu belongs to this game's world, so the reference must not outlive the Game.
    ControlsMenu& OpenControls() {
        Load(R"([{"prefab": "Controls", "id": "controls"}])");
        auto* menu = world->FindObjectOfType<ControlsMenu>(true);
        menu->Open();
        world->Step(kFrame);
        return *menu;
    }
    // Runs script lines given from the next frame on ("0 key J tap" is the next frame).
    void Play(const std::string& lines, int frames) {
        // Script lines carry absolute frame numbers, hence the shift: with the input at frame 40,
        // a line for frame 0 plays at frame 41.
        input->SetScript(engine::input::InputScript::Parse(testutil::ShiftedLines(lines, input->frame() + 1), "test"));
        world->Run(frames, kFrame);
    }
    // Counts matching lines, not occurrences: a line that holds the text twice adds one.
    int LogLinesWith(std::string_view text) const {
        int n = 0;
        for (const auto& l : world->log().lines()) n += l.find(text) != std::string::npos;
        return n;
    }

    engine::storage::SettingsStore* store = nullptr;
};

// Flattens action and slot into the one index that both BindKey and keyLabels take. With two slots
// per action, action 3 slot 1 would be 3 * 2 + 1 = 7. A slot of kKeySlots or more would land on
// the next action's entries.
int KeySlot(Action a, int slot) { return static_cast<int>(a) * Bindings::kKeySlots + slot; }
// A menu without a status text gives "?", so a comparison fails with a readable message instead of
// dereferencing null.
std::string Status(const ControlsMenu& m) { return m.status ? m.status->text : "?"; }

// The directory is a fixture member, so it outlasts each Game made in a test body, and two games
// made in turn can share one store.
class Controls : public ::testing::Test {
protected:
    testutil::TempDir dir{"kinetic-controls"};
};

TEST_F(Controls, AKeyPressBindsAndAKeyAnotherActionHoldsIsRefusedByName) {
    Game game(dir.path());
    ControlsMenu& menu = game.OpenControls();

    // Puts the slot into waiting, shown by the dots on its label, until a key arrives or the wait
    // is given up.
    menu.BindKey(KeySlot(Action::Jump, 0));
    EXPECT_NE(Status(menu).find("Jump"), std::string::npos);
    EXPECT_EQ(menu.keyLabels[static_cast<size_t>(KeySlot(Action::Jump, 0))]->text, "...");
    game.Play("0 key E tap", 3);
    // A refusal has to undo the wait completely: the label shows the old key again and the whole
    // binding set still equals the defaults.
    EXPECT_EQ(Status(menu), "E is already Pick up: not bound");
    EXPECT_EQ(menu.keyLabels[static_cast<size_t>(KeySlot(Action::Jump, 0))]->text, "Space");
    EXPECT_EQ(game.input->bindings(), Bindings::Defaults());

    // The refused key ended the wait, so binding has to be started afresh.
    menu.BindKey(KeySlot(Action::Jump, 0));
    game.Play("0 key J tap", 3);
    EXPECT_EQ(game.input->bindings().key(Action::Jump, 0), KeyControl::Key(KeyCode::J));
    EXPECT_EQ(menu.keyLabels[static_cast<size_t>(KeySlot(Action::Jump, 0))]->text, "J");
    EXPECT_EQ(Status(menu), "Jump: J");

    // The right mouse button for the second slot; Escape gives up without a change.
    menu.BindKey(KeySlot(Action::Jump, 1));
    game.Play("0 mouse 1 tap", 3);
    EXPECT_EQ(menu.keyLabels[static_cast<size_t>(KeySlot(Action::Jump, 1))]->text, "Right mouse");
    // A copy taken now, because J and the right mouse button are already bound and the defaults
    // would no longer match.
    const Bindings before = game.input->bindings();
    menu.BindKey(KeySlot(Action::Drop, 0));
    game.Play("0 key Escape tap", 3);
    EXPECT_EQ(game.input->bindings(), before);
    EXPECT_FALSE(game.input->capturing());

    // The new key plays Jump at once; Space no longer does.
    game.Play("0 key Space down", 1);
    EXPECT_FALSE(game.input->GetButton(engine::input::VirtualButton::Jump));
    // Space is released in the same frame that J goes down, so a pressed Jump can only come from
    // J.
    game.Play("0 key Space up\n0 key J down", 1);
    EXPECT_TRUE(game.input->GetButton(engine::input::VirtualButton::Jump));
    game.Play("0 key J up", 1);
    // The store already holds the current key text, without any separate save call.
    EXPECT_EQ(game.store->GetString(keys::ControlsKeys), game.input->bindings().KeysText());

    menu.ResetDefaults();
    EXPECT_EQ(game.input->bindings(), Bindings::Defaults());
    EXPECT_EQ(menu.keyLabels[static_cast<size_t>(KeySlot(Action::Jump, 0))]->text, "Space");
}

// Declaration order matters here: the SDL guard is made before the game and the pad, and so is
// destroyed after both.
TEST_F(Controls, APadDrivesTheScreenAndBindsItsButtons) {
    inputtest::SdlPads sdl;
    ASSERT_TRUE(sdl.ok()) << SDL_GetError();
    Game game(dir.path());
    ControlsMenu& menu = game.OpenControls();
    inputtest::VirtualPad pad;
    ASSERT_TRUE(pad.ok());
    // The pad is connected after the screen has opened; these frames let the input notice it
    // before the first press.
    game.world->Run(2, kFrame);
    // Holds the button for two frames and then leaves it up for two. The released frames are
    // needed so that pressing the same button again counts as a new press.
    auto press = [&](SDL_GameControllerButton b) {
        pad.Button(b, true);
        game.world->Run(2, kFrame);
        pad.Button(b, false);
        game.world->Run(2, kFrame);
    };
    // The first move selects the first binding (Forward's key); down to Jump, right to its pad button.
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // The first press only made a selection, so these four are the ones that move, from Forward
    // down to Jump. The two presses to the right then cross from the first key to the pad button.
    for (int i = 0; i < 4; ++i) press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    auto* ui = game.world->Get<engine::ui::UiSystem>();
    ASSERT_NE(ui->selected(), nullptr);
    EXPECT_EQ(ui->selected()->gameObject().name, "JumpPad");

    press(SDL_CONTROLLER_BUTTON_A);  // waits for a pad button
    // The A press that opened the wait must not be taken as its answer, so the menu is still
    // waiting after A has been released.
    EXPECT_TRUE(game.input->capturing());
    press(SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(Status(menu), "X is already Pick up: not bound");
    EXPECT_EQ(game.input->bindings().pad(Action::Jump), PadButton::A);

    // X was refused and that ended the wait, so A, which is still Jump's button, has to open it
    // again.
    press(SDL_CONTROLLER_BUTTON_A);
    press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(game.input->bindings().pad(Action::Jump), PadButton::RightShoulder);
    EXPECT_EQ(menu.padLabels[static_cast<size_t>(Action::Jump)]->text, "RightShoulder");
    EXPECT_NE(game.store->GetString(keys::ControlsPad).find("Jump=RightShoulder"), std::string::npos);

    // A no longer clicks, Jump's new button does; Start leaves the screen (its back button).
    ASSERT_EQ(ui->selected()->gameObject().name, "JumpPad");
    press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_TRUE(game.input->capturing());
    // Start has two roles: during a wait it only cancels, leaving the binding and the screen
    // alone, and the next press closes the screen.
    press(SDL_CONTROLLER_BUTTON_START);  // gives up the wait
    EXPECT_FALSE(game.input->capturing());
    EXPECT_EQ(game.input->bindings().pad(Action::Jump), PadButton::RightShoulder);
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(menu.screen->activeSelf());
}

TEST_F(Controls, RemapsAndLookChoicesSurviveARestartAndReachAPlayScene) {
    // Declared outside the block because the first game is destroyed at its end, before the second
    // one opens the same directory.
    Bindings expected;
    engine::input::LookSettings look;
    {
        Game game(dir.path());
        ControlsMenu& menu = game.OpenControls();
        menu.BindKey(KeySlot(Action::Fire, 1));
        game.Play("0 key F tap", 3);
        menu.BindKey(KeySlot(Action::MoveForward, 0));
        game.Play("0 key I tap", 3);
        menu.SetInvertY(true);
        menu.SetStickSensitivity(2.25f);
        expected = game.input->bindings();
        look = game.input->look();
        // Makes sure a remap really took hold; otherwise the comparison after the restart could
        // pass on plain defaults.
        ASSERT_EQ(expected.key(Action::Fire, 1), KeyControl::Key(KeyCode::F));
        game.world->Step(kFrame);  // the store commits at the frame's end
    }
    Game next(dir.path());
    // Building a game doesn't apply the stored controls; that happens when the scene with the
    // settings state loads.
    EXPECT_EQ(next.input->bindings(), Bindings::Defaults()) << "nothing read yet";
    next.Load(R"([{"prefab": "GameState"}])");  // a play scene's settings state reads them
    EXPECT_EQ(next.input->bindings(), expected);
    EXPECT_TRUE(next.input->look().invertY);
    EXPECT_FLOAT_EQ(next.input->look().stickSensitivity, 2.25f);
    EXPECT_FALSE(next.input->look().gyro) << "gyro aim is off by default";
    // Values the menu wrote itself must read back without a complaint in the log.
    EXPECT_EQ(next.LogLinesWith("controls:"), 0);
    // The screen opens on what was stored.
    ControlsMenu& menu = next.OpenControls();
    EXPECT_EQ(menu.keyLabels[static_cast<size_t>(KeySlot(Action::MoveForward, 0))]->text, "I");
    EXPECT_EQ(menu.stick->text, "2.25");
    EXPECT_FLOAT_EQ(menu.stickS->value(), 2.25f);
}

TEST_F(Controls, UnreadableStoredControlsFallBackToTheDefaultsWithOneLogLine) {
    // The pad gets a button other than the default A, so a kept value can be told from one that
    // was reset. BindPad's result tests as false when the button was free to take.
    Bindings padRemapped = Bindings::Defaults();
    ASSERT_FALSE(padRemapped.BindPad(Action::Jump, PadButton::LeftShoulder));
    struct Case {
        const char* what;
        // Writes the one bad value over an otherwise good store.
        std::function<void(engine::storage::SettingsStore&)> store;
        // The key name the log line must mention.
        const char* named;
        // True only where the pad text itself is the bad value, so Jump falls back to A.
        bool padDefault;
    };
    // Each comparison with NaN except != is false, so a check of the form x < low || x > high
    // would let it through; it needs a case besides the plain out-of-range 40.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rows mix different kinds of damage: text that covers a single action, a number where
    // text belongs, an action listed twice, and numbers that can't be used as a sensitivity.
    const Case cases[] = {
        {"keys text", [](auto& s) { s.SetString(keys::ControlsKeys, "Jump=Space"); }, "ControlsKeys", false},
        {"keys of the wrong kind", [](auto& s) { s.SetInt(keys::ControlsKeys, 3); }, "ControlsKeys", false},
        {"pad text", [](auto& s) { s.SetString(keys::ControlsPad, "Jump=A;Jump=B"); }, "ControlsPad", true},
        {"a sensitivity that is no number", [&](auto& s) { s.SetFloat(keys::StickSensitivity, nan); },
         "StickSensitivity", false},
        {"a sensitivity out of range", [](auto& s) { s.SetFloat(keys::StickSensitivity, 40); }, "StickSensitivity",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A directory for each case keeps one case's bad or repaired values from reaching the
        // next.
        testutil::TempDir own("kinetic-controls-bad");
        Game game(own.path());
        // Good values beside the bad one are kept.
        game.store->SetString(keys::ControlsPad, padRemapped.PadText());
        game.store->SetFloat(keys::StickSensitivity, 1.5f);
        c.store(*game.store);
        ControlsMenu::ApplyStored(*game.world);
        ControlsMenu::ApplyStored(*game.world);  // the next scene reads the repaired values
        // One line after two passes shows that the first pass also repaired the store; had it only
        // fallen back in memory, the second would have logged again.
        EXPECT_EQ(game.LogLinesWith("controls: unreadable stored"), 1);
        EXPECT_EQ(game.LogLinesWith(c.named), 1);
        const Bindings& b = game.input->bindings();
        EXPECT_EQ(b.KeysText(), Bindings::Defaults().KeysText());
        EXPECT_EQ(b.pad(Action::Jump), c.padDefault ? PadButton::A : PadButton::LeftShoulder);
        // The fallback is 1.0 where the sensitivity was the bad value; elsewhere the stored 1.5
        // must survive. Wrapping the name in std::string compares the text, not the pointers.
        EXPECT_FLOAT_EQ(game.input->look().stickSensitivity,
                        std::string(c.named) == "StickSensitivity" ? 1.0f : 1.5f);
    }
}

// Reports a gyroscope that never turns.
class StillGyro final : public engine::input::GyroSource {
public:
    bool present() const override { return true; }
    // Gives a default sample and not an empty optional, so the source counts as answering while
    // reporting no motion.
    std::optional<engine::input::GyroSample> Read() override { return engine::input::GyroSample{}; }
};

TEST_F(Controls, GyroAimIsOfferedOnlyWithAGyroscopeAndStartsOff) {
    Game game(dir.path());
    ControlsMenu& menu = game.OpenControls();
    // The row exists without a gyroscope too and is merely inactive, so it can be shown later.
    ASSERT_TRUE(menu.gyroRow);
    EXPECT_FALSE(menu.gyroRow->activeSelf()) << "a desktop without a gyroscope";
    // The row's visibility is settled on opening, so the screen is closed, given a gyroscope and
    // opened again. The input takes ownership of the source.
    menu.Close();

    game.input->SetGyroSource(std::make_unique<StillGyro>());
    menu.Open();
    EXPECT_TRUE(menu.gyroRow->activeSelf());
    EXPECT_FALSE(game.input->look().gyro);
    // Entry 0 is the On choice; half opacity marks it as the one not in force.
    EXPECT_EQ(menu.gyro[0]->color.a, 0.5f) << "On is dim";
    menu.SetGyro(true);
    menu.SetGyroSensitivity(0.5f);
    EXPECT_TRUE(game.input->look().gyro);
    EXPECT_FLOAT_EQ(game.input->look().gyroSensitivity, 0.5f);
    // The switch is stored as an integer, 1 for on, as soon as it is set.
    EXPECT_EQ(game.store->GetInt(keys::GyroAim), 1);
    EXPECT_EQ(menu.gyroValue->text, "0.50");
}

}  // namespace
}  // namespace game::settings
