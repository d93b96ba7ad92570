/*
 * Keeps the table of which key, mouse button or pad button presses which action, and turns it to
 * and from text. The enum values double as indexes into the name tables and the binding arrays.
 * Edits go through KeyOwner or PadOwner first, which is how a control stays with one action. Text
 * is read into a scratch copy by ReadEntries and a callback, and replaces the live bindings only
 * when all of it is good.
 */
#include "engine/input/Bindings.h"

#include <bitset>
#include <vector>

namespace engine::input {

namespace {

// Must stay in the order of Action, because positions are cast straight to it. These names go into
// the stored text, so renaming one makes text saved earlier unreadable.
constexpr std::array<std::string_view, kActionCount> kStoreNames = {
    "Forward", "Back", "Left", "Right", "Jump", "Crouch", "Fire", "Pause", "Pickup", "Drop"};
// For display only, in the same order; nothing here parses a label, so "Pick up" may differ from
// its stored name.
constexpr std::array<std::string_view, kActionCount> kLabels = {
    "Forward", "Back", "Left", "Right", "Jump", "Crouch", "Fire", "Pause", "Pick up", "Drop"};
// Same order as PadButton, with None at 0.
constexpr std::array<std::string_view, kPadButtonCount> kPadNames = {
    "None", "A", "B", "X", "Y", "Back", "Start", "LeftStick", "RightStick", "LeftShoulder", "RightShoulder",
    "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "LeftTrigger", "RightTrigger"};

std::optional<Action> ActionFromStoreName(std::string_view name) {
    for (size_t i = 0; i < kStoreNames.size(); ++i)
        if (kStoreNames[i] == name) return static_cast<Action>(i);
    return std::nullopt;
}

// Empty parts are kept: "a,,b" gives three and an empty text gives one. The views point into the
// caller's text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// "Name=a,b;Name=c": calls `read(action, values)` for each entry; false when an entry
// is malformed, names an unknown action or an action twice, or misses one.
template <class Read>
bool ReadEntries(std::string_view text, Read read) {
    std::bitset<kActionCount> seen;
    for (std::string_view entry : Split(text, ';')) {
        // An empty entry has no '=', so a trailing ';' makes the whole text unreadable.
        const size_t eq = entry.find('=');
        if (eq == std::string_view::npos) return false;
        const auto a = ActionFromStoreName(entry.substr(0, eq));
        if (!a || seen.test(static_cast<size_t>(*a))) return false;
        seen.set(static_cast<size_t>(*a));
        // The callback runs before later entries are checked, so it must not write to anything the
        // caller could not throw away.
        if (!read(*a, Split(entry.substr(eq + 1), ','))) return false;
    }
    return seen.all();
}

// "Name=values;Name=values" for every action, in order.
template <class Values>
std::string WriteEntries(Values values) {
    std::string out;
    for (size_t i = 0; i < kStoreNames.size(); ++i) {
        // The separator goes between entries only, since ReadEntries refuses an empty last one.
        if (i) out += ';';
        out += kStoreNames[i];
        out += '=';
        out += values(i);
    }
    return out;
}

}  // namespace

std::optional<VirtualButton> ButtonOf(Action a) {
    switch (a) {
        case Action::Jump: return VirtualButton::Jump;
        case Action::Crouch: return VirtualButton::Crouch;
        case Action::Fire: return VirtualButton::Fire1;
        case Action::Pause: return VirtualButton::Cancel;
        case Action::Pickup: return VirtualButton::Pickup;
        case Action::Drop: return VirtualButton::Drop;
        // The four move directions end up here.
        default: return std::nullopt;
    }
}

// The action must be a real one: Count would index past the table.
std::string_view ActionLabel(Action a) { return kLabels[static_cast<size_t>(a)]; }

std::string_view PadButtonName(PadButton b) {
    const auto i = static_cast<size_t>(b);
    // Count, or a value cast from outside the enum, reads as "None".
    return i < kPadNames.size() ? kPadNames[i] : "None";
}

std::optional<PadButton> PadButtonFromName(std::string_view name) {
    for (size_t i = 0; i < kPadNames.size(); ++i)
        if (kPadNames[i] == name) return static_cast<PadButton>(i);
    return std::nullopt;
}

std::string KeyControlName(KeyControl c) {
    // A mouse button wins over a key if both are set.
    if (c.mouse >= 0) return "Mouse" + std::to_string(c.mouse);
    return std::string(KeyName(c.key));
}

std::optional<KeyControl> KeyControlFromName(std::string_view name) {
    // "None" yields an empty control, which is a successful read; nullopt is kept for names that
    // are not known.
    if (name == "None") return KeyControl{};
    // The length is tested first, so name[5] exists, and "Mouse10" fails it.
    if (name.size() == 6 && name.starts_with("Mouse") && name[5] >= '0' && name[5] <= '2')
        return KeyControl::Mouse(name[5] - '0');
    if (auto k = KeyCodeFromName(name)) return KeyControl::Key(*k);
    return std::nullopt;
}

Bindings Bindings::Defaults() {
    using K = KeyCode;
    Bindings b;
    // Writes the arrays directly, without the owner check of BindKey, so the list below must
    // itself name each control only once.
    auto keys = [&](Action a, KeyControl first, KeyControl second, PadButton pad) {
        b.keys_[Index(a)] = {first, second};
        b.pad_[Index(a)] = pad;
    };
    const auto key = KeyControl::Key;
    keys(Action::MoveForward, key(K::W), key(K::UpArrow), PadButton::DpadUp);
    keys(Action::MoveBack, key(K::S), key(K::DownArrow), PadButton::DpadDown);
    keys(Action::MoveLeft, key(K::A), key(K::LeftArrow), PadButton::DpadLeft);
    keys(Action::MoveRight, key(K::D), key(K::RightArrow), PadButton::DpadRight);
    keys(Action::Jump, key(K::Space), {}, PadButton::A);
    keys(Action::Crouch, key(K::LeftControl), key(K::C), PadButton::B);
    keys(Action::Fire, KeyControl::Mouse(0), {}, PadButton::RightTrigger);
    keys(Action::Pause, key(K::Escape), {}, PadButton::Start);
    keys(Action::Pickup, key(K::E), {}, PadButton::X);
    keys(Action::Drop, key(K::Q), {}, PadButton::Y);
    return b;
}

std::optional<Action> Bindings::KeyOwner(KeyControl c, std::optional<Action> except) const {
    // An empty control has no owner, so any number of slots can be unbound at the same time.
    if (c.empty()) return std::nullopt;
    for (int i = 0; i < kActionCount; ++i) {
        const auto a = static_cast<Action>(i);
        // When except is nullopt this never matches, and all actions are searched.
        if (a == except) continue;
        for (const KeyControl& held : keys_[Index(a)])
            if (held == c) return a;
    }
    return std::nullopt;
}

std::optional<Action> Bindings::PadOwner(PadButton b, std::optional<Action> except) const {
    if (b == PadButton::None) return std::nullopt;
    for (int i = 0; i < kActionCount; ++i) {
        const auto a = static_cast<Action>(i);
        if (a != except && pad_[Index(a)] == b) return a;
    }
    return std::nullopt;
}

std::optional<Action> Bindings::BindKey(Action a, int slot, KeyControl c) {
    // Comes before any write, so a refusal leaves the bindings as they were. Passing the action
    // itself as the exception lets a control change slots.
    if (auto owner = KeyOwner(c, a)) return owner;
    auto& slots = keys_[Index(a)];
    // The same control in the action's other slot moves to this one.
    for (KeyControl& other : slots)
        if (other == c) other = {};
    // With Crouch on LeftControl and C, binding C to slot 0 first clears slot 1 and then replaces
    // LeftControl, leaving C and an empty slot. An empty control unbinds the slot. The slot must
    // be 0 or 1.
    slots[static_cast<size_t>(slot)] = c;
    return std::nullopt;
}

std::optional<Action> Bindings::BindPad(Action a, PadButton b) {
    // PadButton::None has no owner, so binding it clears the action's button.
    if (auto owner = PadOwner(b, a)) return owner;
    pad_[Index(a)] = b;
    return std::nullopt;
}

std::string Bindings::KeysText() const {
    return WriteEntries([&](size_t i) {
        std::string slots;
        // Both slots are written even if one is empty, because ReadKeys demands exactly kKeySlots
        // names.
        for (const KeyControl& c : keys_[i]) slots += (slots.empty() ? "" : ",") + KeyControlName(c);
        return slots;
    });
}

std::string Bindings::PadText() const {
    return WriteEntries([&](size_t i) { return std::string(PadButtonName(pad_[i])); });
}

bool Bindings::ReadKeys(std::string_view text) {
    Bindings read = *this;
    // Starting from empty slots makes KeyOwner below see only what this text has bound so far, not
    // the current bindings.
    read.keys_ = {};
    const bool ok = ReadEntries(text, [&](Action a, const std::vector<std::string_view>& names) {
        if (names.size() != kKeySlots) return false;
        for (size_t s = 0; s < names.size(); ++s) {
            const auto c = KeyControlFromName(names[s]);
            // No action is excepted, so a key repeated within one action is refused as well:
            // "Jump=Space,Space" fails, while "None" may repeat.
            if (!c || read.KeyOwner(*c)) return false;
            read.keys_[Index(a)][s] = *c;
        }
        return true;
    });
    // Only the keys are taken over; the pad bindings stay as they are.
    if (ok) keys_ = read.keys_;
    return ok;
}

bool Bindings::ReadPad(std::string_view text) {
    Bindings read = *this;
    read.pad_ = {};
    const bool ok = ReadEntries(text, [&](Action a, const std::vector<std::string_view>& names) {
        // Exactly one name is allowed for each action, so "Jump=A,B" is refused.
        const auto b = names.size() == 1 ? PadButtonFromName(names[0]) : std::nullopt;
        if (!b || read.PadOwner(*b)) return false;
        read.pad_[Index(a)] = *b;
        return true;
    });
    if (ok) pad_ = read.pad_;
    return ok;
}

}  // namespace engine::input
