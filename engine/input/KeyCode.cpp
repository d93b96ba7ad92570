/*
 * Turns key names into KeyCode values and back through one table indexed by the enumerator's
 * value. Both directions rely on that order, so the table and the enum must change together.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <string>

namespace engine::input {

namespace {
// Sized by KeyCode::Count: one name too many fails to compile, but one too few leaves an empty
// entry at the end.
constexpr std::array<std::string_view, static_cast<size_t>(KeyCode::Count)> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Escape", "Return", "Tab", "Backspace",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    // A bare digit is the digit key.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    // Starts at 1, so "None" gives nullopt like an unknown name.
    for (size_t i = 1; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<KeyCode>(i);
    return std::nullopt;
}

std::string_view KeyName(KeyCode key) {
    const auto i = static_cast<size_t>(key);
    return i < kNames.size() ? kNames[i] : "None";
}

}  // namespace engine::input
