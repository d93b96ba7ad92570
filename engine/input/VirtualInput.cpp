/*
 * Translates between the text names and the enum values of buttons and axes through two tables
 * indexed by enum value, so one exact, case-sensitive linear search serves both kinds.
 */
#include "engine/input/VirtualInput.h"

#include <array>

namespace engine::input {

namespace {
// Entries must keep the order of VirtualButton, since the index is cast to the enum: "Fire1" at
// index 2 becomes Fire1.
constexpr std::array<std::string_view, kButtonCount> kButtons = {"Jump", "Crouch", "Fire1", "Cancel", "Pickup", "Drop"};
constexpr std::array<std::string_view, kAxisCount> kAxes = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};

template <class E, size_t N>
std::optional<E> Lookup(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}
}  // namespace

std::optional<VirtualButton> ButtonFromName(std::string_view name) { return Lookup<VirtualButton>(kButtons, name); }
std::optional<VirtualAxis> AxisFromName(std::string_view name) { return Lookup<VirtualAxis>(kAxes, name); }
std::string_view ButtonName(VirtualButton b) { return kButtons[static_cast<size_t>(b)]; }
std::string_view AxisName(VirtualAxis a) { return kAxes[static_cast<size_t>(a)]; }

}  // namespace engine::input
