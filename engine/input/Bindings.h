#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/KeyCode.h"
#include "engine/input/VirtualInput.h"

namespace engine::input {

// What a player can bind: the four move directions and the six buttons of the rig.
enum class Action { MoveForward, MoveBack, MoveLeft, MoveRight, Jump, Crouch, Fire, Pause, Pickup, Drop, Count };
constexpr int kActionCount = static_cast<int>(Action::Count);

// The button of the rig an action presses (the move directions press none).
std::optional<VirtualButton> ButtonOf(Action a);
// "Forward", "Back", "Left", "Right", "Jump", "Crouch", "Fire", "Pause", "Pick up", "Drop".
std::string_view ActionLabel(Action a);

// A gamepad's controls by position (SDL's standard layout: A is the bottom face button);
// the triggers count as buttons past half their travel.
enum class PadButton {
    None, A, B, X, Y, Back, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, LeftTrigger, RightTrigger, Count
};
constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);
std::string_view PadButtonName(PadButton b);
std::optional<PadButton> PadButtonFromName(std::string_view name);

// One keyboard-side control: a key, or a mouse button (0 left, 1 right, 2 middle).
struct KeyControl {
    KeyCode key = KeyCode::None;
    int mouse = -1;

    static KeyControl Key(KeyCode k) { return {k, -1}; }
    static KeyControl Mouse(int i) { return {KeyCode::None, i}; }
    bool empty() const { return key == KeyCode::None && mouse < 0; }
    bool operator==(const KeyControl&) const = default;
};
// "Space", "LeftControl", ... for keys; "Mouse0".."Mouse2" for the mouse; "None".
std::string KeyControlName(KeyControl c);
std::optional<KeyControl> KeyControlFromName(std::string_view name);

// Which controls press which action: two keyboard/mouse slots and one gamepad button per
// action. A control presses one action at most: binding one that another action holds
// is refused and names that action. The left stick always moves and the right stick
// always looks; the d-pad moves by default but is bindable like any button.
class Bindings {
public:
    static constexpr int kKeySlots = 2;

    static Bindings Defaults();

    KeyControl key(Action a, int slot) const { return keys_[Index(a)][static_cast<size_t>(slot)]; }
    PadButton pad(Action a) const { return pad_[Index(a)]; }

    // The action other than `except` that holds the control, if any.
    std::optional<Action> KeyOwner(KeyControl c, std::optional<Action> except = std::nullopt) const;
    std::optional<Action> PadOwner(PadButton b, std::optional<Action> except = std::nullopt) const;

    // Binds the control, or refuses it (nothing changes) and returns the action holding it.
    // Binding the control a slot already holds changes nothing and succeeds.
    std::optional<Action> BindKey(Action a, int slot, KeyControl c);
    std::optional<Action> BindPad(Action a, PadButton b);

    // Text forms for the settings store: "Forward=W,UpArrow;Back=S,DownArrow;..." and
    // "Forward=DpadUp;...;Jump=A;...". Parsing is strict: every action once, known
    // names, no control twice; anything else reads as nothing.
    std::string KeysText() const;
    std::string PadText() const;
    bool ReadKeys(std::string_view text);  // false: unreadable, nothing changed
    bool ReadPad(std::string_view text);

    bool operator==(const Bindings&) const = default;

private:
    static size_t Index(Action a) { return static_cast<size_t>(a); }
    std::array<std::array<KeyControl, kKeySlots>, kActionCount> keys_{};
    std::array<PadButton, kActionCount> pad_{};
};

}  // namespace engine::input
