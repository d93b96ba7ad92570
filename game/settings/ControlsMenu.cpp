/*
 * Lets the player rebind keys and gamepad buttons and adjust look settings, and keeps those
 * choices in the settings store. Input holds the live state: a change is applied there first, then
 * Store writes it out and Refresh redraws the labels from it. Rebinding spans frames: BindKey or
 * BindPad records the target in waiting_ and starts a capture, and Update polls until the capture
 * delivers or is lost. ApplyStored does the reverse trip when the component awakes, reading the
 * store into Input.
 */
#include "game/settings/ControlsMenu.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Show.h"
#include "game/settings/Options.h"
#include "game/settings/StoredKeys.h"
#include "engine/core/FieldCodecs.h"

namespace game::settings {

using engine::input::Action;
using engine::input::Bindings;
using engine::input::Input;
using engine::input::KeyCode;
using engine::input::KeyControl;
using engine::input::PadButton;

namespace {

void SetText(const ControlsMenu::Label& label, const std::string& text) {
    if (label) label->text = text;
}

std::string Name(Action a) { return std::string(engine::input::ActionLabel(a)); }

// A stored sensitivity, or nothing when it is not a number in range.
std::optional<float> Sensitivity(const engine::storage::SettingsStore& store, std::string_view key, float fallback) {
    const float v = store.GetFloat(key, fallback);
    // The isfinite test is needed because NaN compares false against both bounds and would pass
    // the range check.
    if (!std::isfinite(v) || v < ControlsMenu::kMinSensitivity || v > ControlsMenu::kMaxSensitivity) return std::nullopt;
    return v;
}

}  // namespace

std::string ControlsMenu::KeyLabel(KeyControl c) {
    static constexpr const char* kMouse[] = {"Left mouse", "Right mouse", "Middle mouse"};
    // The mouse is tested first, so a control with a mouse index of 0 to 2 gets its button name
    // whatever its key holds.
    if (c.mouse >= 0 && c.mouse < 3) return kMouse[c.mouse];
    if (c.empty()) return "-";
    return std::string(engine::input::KeyName(c.key));
}

std::string ControlsMenu::PadLabel(PadButton b) {
    return b == PadButton::None ? "-" : std::string(engine::input::PadButtonName(b));
}

// Loads bindings and look settings into Input, replacing each unreadable sensitivity by its
// default and collecting the unreadable keys in one log line. Without Input or a store it changes
// nothing.
void ControlsMenu::ApplyStored(engine::core::World& world) {
    auto* input = world.Get<Input>();
    auto* store = world.Get<engine::storage::SettingsStore>();
    if (!input || !store) return;
    std::string bad;
    auto unreadable = [&](std::string_view key) { bad += (bad.empty() ? "" : ", ") + std::string(key); };

    // Starting from the defaults means a missing entry leaves its half, keyboard or gamepad, at
    // the default bindings.
    Bindings b = Bindings::Defaults();
    if (store->HasKey(keys::ControlsKeys) && !b.ReadKeys(store->GetString(keys::ControlsKeys))) unreadable(keys::ControlsKeys);
    if (store->HasKey(keys::ControlsPad) && !b.ReadPad(store->GetString(keys::ControlsPad))) unreadable(keys::ControlsPad);
    input->SetBindings(b);

    engine::input::LookSettings look;
    // Only a stored 1 switches these on; other values read as off, matching the 1 and 0 that Store
    // writes.
    look.invertY = store->GetInt(keys::InvertY) == 1;
    look.gyro = store->GetInt(keys::GyroAim) == 1;
    auto sensitivity = [&](std::string_view key, float fallback) {
        if (auto v = Sensitivity(*store, key, fallback)) return *v;
        unreadable(key);
        return fallback;
    };
    look.stickSensitivity = sensitivity(keys::StickSensitivity, keys::StickSensitivityDefault);
    look.gyroSensitivity = sensitivity(keys::GyroSensitivity, keys::GyroSensitivityDefault);
    input->SetLook(look);
    if (bad.empty()) return;
    world.log().Line("controls: unreadable stored " + bad + "; the defaults apply");
    // What applies now replaces what could not be read, so it is said once.
    Store(world);
}

void ControlsMenu::Awake() { ApplyStored(world()); }

void ControlsMenu::Open() {
    if (screen) screen->SetActive(true);
    SetStatus("");
    Refresh();
}

void ControlsMenu::Close() {
    // Emptied before the screen is hidden: should that disable this component, OnDisable finds no
    // wait and returns.
    waiting_.reset();
    if (auto* input = world().Get<Input>()) input->CancelCapture();
    if (screen) screen->SetActive(false);
}

void ControlsMenu::OnDisable() {
    // Cancels only a capture this menu is waiting for, so one started elsewhere is left running.
    if (!waiting_) return;
    waiting_.reset();
    if (auto* input = world().Get<Input>()) input->CancelCapture();
}

// The number n counts slots action by action: n = action * kKeySlots + slot. With two slots per
// action, for example, n = 5 would be action 2, slot 1. Numbers outside the table are ignored.
void ControlsMenu::BindKey(int n) {
    auto* input = world().Get<Input>();
    if (!input || n < 0 || n >= engine::input::kActionCount * Bindings::kKeySlots) return;
    waiting_ = Waiting{static_cast<Action>(n / Bindings::kKeySlots), n % Bindings::kKeySlots};
    input->BeginCapture(Input::CaptureDevice::KeyboardMouse);
    // Redraw first, then write the dots: Refresh rewrites every label, which also restores one
    // left at "..." by an earlier unfinished wait.
    Refresh();
    if (static_cast<size_t>(n) < keyLabels.size()) SetText(keyLabels[static_cast<size_t>(n)], "...");
    SetStatus("Press a key or mouse button for " + Name(waiting_->action) + " (Escape: keep it)");
}

void ControlsMenu::BindPad(int n) {
    auto* input = world().Get<Input>();
    if (!input || n < 0 || n >= engine::input::kActionCount) return;
    // Slot -1 marks a gamepad wait, since an action has one pad button and no slots; Update tells
    // the two kinds apart by this sign.
    waiting_ = Waiting{static_cast<Action>(n), -1};
    input->BeginCapture(Input::CaptureDevice::Gamepad);
    Refresh();
    if (static_cast<size_t>(n) < padLabels.size()) SetText(padLabels[static_cast<size_t>(n)], "...");
    SetStatus("Press a gamepad button for " + Name(waiting_->action) + " (Start: keep it)");
}

// Finishes a pending rebind. While the capture is still running it returns and tries again next
// frame; once a control arrives, the wait ends as given up, refused as already taken, or bound and
// stored.
void ControlsMenu::Update() {
    auto* input = world().Get<Input>();
    if (!waiting_ || !input) return;
    const auto captured = input->TakeCapture();
    if (!captured) {
        if (!input->capturing()) {  // someone else took the wait
            waiting_.reset();
            Refresh();
        }
        return;
    }
    // Takes the wait out of waiting_ up front, so each return below leaves the menu idle.
    const Waiting w = *std::exchange(waiting_, std::nullopt);
    const bool pad = w.slot < 0;
    // The way out of a wait, unless it is what Pause is being given.
    const bool giveUp = w.action != Action::Pause &&
                        (pad ? captured->pad == PadButton::Start : captured->key == KeyControl::Key(KeyCode::Escape));
    if (giveUp) {
        SetStatus("");
        Refresh();
        return;
    }
    // Works on a copy: when another action already holds the control, returning without
    // SetBindings leaves the live bindings as they were.
    Bindings b = input->bindings();
    const std::string what = pad ? PadLabel(captured->pad) : KeyLabel(captured->key);
    const auto holder = pad ? b.BindPad(w.action, captured->pad) : b.BindKey(w.action, w.slot, captured->key);
    if (holder) {
        SetStatus(what + " is already " + Name(*holder) + ": not bound");
        Refresh();
        return;
    }
    input->SetBindings(b);
    // Saves from Input, so it has to come after SetBindings or the old bindings would be written.
    Store(world());
    SetStatus(Name(w.action) + ": " + what);
    Refresh();
}

void ControlsMenu::ResetDefaults() {
    auto* input = world().Get<Input>();
    if (!input) return;
    waiting_.reset();
    input->CancelCapture();
    input->SetBindings(Bindings::Defaults());
    // Uses the defaults built into LookSettings, while ApplyStored falls back to the sensitivity
    // defaults in keys; change both together.
    input->SetLook({});
    Store(world());
    SetStatus("Defaults restored");
    Refresh();
}

// Shared path of the four look setters: copies the current settings, lets the caller alter one
// field, then applies, stores and redraws. Each call writes to the store.
void ControlsMenu::ChangeLook(const std::function<void(engine::input::LookSettings&)>& change) {
    auto* input = world().Get<Input>();
    if (!input) return;
    auto look = input->look();
    change(look);
    input->SetLook(look);
    Store(world());
    Refresh();
}

void ControlsMenu::SetInvertY(bool on) {
    ChangeLook([&](auto& look) { look.invertY = on; });
}

void ControlsMenu::SetGyro(bool on) {
    ChangeLook([&](auto& look) { look.gyro = on; });
}

void ControlsMenu::SetStickSensitivity(float v) {
    // Clamping to the limits that Sensitivity checks keeps the saved value readable at the next
    // load.
    ChangeLook([&](auto& look) { look.stickSensitivity = std::clamp(v, kMinSensitivity, kMaxSensitivity); });
}

void ControlsMenu::SetGyroSensitivity(float v) {
    ChangeLook([&](auto& look) { look.gyroSensitivity = std::clamp(v, kMinSensitivity, kMaxSensitivity); });
}

// Redraws the controls from Input's live state. The size checks let a scene supply fewer labels
// than there are actions or slots, and null labels are skipped by SetText.
void ControlsMenu::Refresh() {
    const auto* input = world().Get<Input>();
    if (!input) return;
    const Bindings& b = input->bindings();
    for (int a = 0; a < engine::input::kActionCount; ++a) {
        const auto action = static_cast<Action>(a);
        for (int slot = 0; slot < Bindings::kKeySlots; ++slot) {
            const size_t i = static_cast<size_t>(a * Bindings::kKeySlots + slot);
            if (i < keyLabels.size()) SetText(keyLabels[i], KeyLabel(b.key(action, slot)));
        }
        if (static_cast<size_t>(a) < padLabels.size()) SetText(padLabels[static_cast<size_t>(a)], PadLabel(b.pad(action)));
    }
    const auto& look = input->look();
    game::core::LightChoice(invertY, look.invertY);
    game::core::LightChoice(gyro, look.gyro);
    // Setting without notification keeps a redraw from calling back into the setter, which would
    // store and refresh again.
    if (stickS) stickS->SetValueWithoutNotify(look.stickSensitivity);
    if (gyroS) gyroS->SetValueWithoutNotify(look.gyroSensitivity);
    SetText(stick, Options::TwoDecimals(look.stickSensitivity));
    SetText(gyroValue, Options::TwoDecimals(look.gyroSensitivity));
    // Gyro aim is offered only where there is a gyroscope.
    if (gyroRow) gyroRow->SetActive(input->gyroAvailable());
}

// Writes all six entries together, whichever one changed, so bindings and look settings in the
// store match Input after each call.
void ControlsMenu::Store(engine::core::World& world) {
    const auto* input = world.Get<Input>();
    auto* store = world.Get<engine::storage::SettingsStore>();
    if (!input || !store) return;
    store->SetString(keys::ControlsKeys, input->bindings().KeysText());
    store->SetString(keys::ControlsPad, input->bindings().PadText());
    const auto& look = input->look();
    store->SetInt(keys::InvertY, look.invertY ? 1 : 0);
    store->SetInt(keys::GyroAim, look.gyro ? 1 : 0);
    store->SetFloat(keys::StickSensitivity, look.stickSensitivity);
    store->SetFloat(keys::GyroSensitivity, look.gyroSensitivity);
}

void ControlsMenu::SetStatus(const std::string& s) { SetText(status, s); }

KINETIC_TYPE(ControlsMenu, engine::core::Behaviour) {
    t.field("screen", &ControlsMenu::screen);
    // Order matters: labels are found by the same flat number BindKey takes, all slots of one
    // action before the next action.
    t.field("keyLabels", &ControlsMenu::keyLabels);
    t.field("padLabels", &ControlsMenu::padLabels);
    t.field("status", &ControlsMenu::status);
    t.field("invertY", &ControlsMenu::invertY);
    t.field("gyro", &ControlsMenu::gyro);
    t.field("stickS", &ControlsMenu::stickS);
    t.field("gyroS", &ControlsMenu::gyroS);
    t.field("stick", &ControlsMenu::stick);
    t.field("gyroValue", &ControlsMenu::gyroValue);
    t.field("gyroRow", &ControlsMenu::gyroRow);
    t.op("Open", &ControlsMenu::Open);
    t.op("Close", &ControlsMenu::Close);
    t.op("BindKey", &ControlsMenu::BindKey);
    t.op("BindPad", &ControlsMenu::BindPad);
    t.op("ResetDefaults", &ControlsMenu::ResetDefaults);
    t.op("SetInvertY", &ControlsMenu::SetInvertY);
    t.op("SetGyro", &ControlsMenu::SetGyro);
    t.op("SetStickSensitivity", &ControlsMenu::SetStickSensitivity);
    t.op("SetGyroSensitivity", &ControlsMenu::SetGyroSensitivity);
}

}  // namespace game::settings
