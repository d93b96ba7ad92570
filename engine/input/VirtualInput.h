#pragma once
#include <optional>
#include <string_view>

namespace engine::input {

// The named buttons and axes of the input rig. Scenes, scripts and game code use the
// names ("Jump", "Mouse X"); the enums are their compact form.
enum class VirtualButton { Jump, Crouch, Fire1, Cancel, Pickup, Drop, Count };
enum class VirtualAxis { Horizontal, Vertical, MouseX, MouseY, Count };

constexpr int kButtonCount = static_cast<int>(VirtualButton::Count);
constexpr int kAxisCount = static_cast<int>(VirtualAxis::Count);

std::optional<VirtualButton> ButtonFromName(std::string_view name);
std::optional<VirtualAxis> AxisFromName(std::string_view name);
std::string_view ButtonName(VirtualButton b);
std::string_view AxisName(VirtualAxis a);

// Where the last input came from; the touch controls show only for Touch.
enum class InputKind { KeyboardMouse, Touch, Gamepad };

}  // namespace engine::input
