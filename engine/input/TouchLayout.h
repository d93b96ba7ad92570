#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/Vec2.h"

namespace engine::input {

// The on-screen controls a player can place: the zone where the move stick appears,
// the zone that looks, the five action buttons and pause.
enum class TouchControl { Stick, Look, Jump, Crouch, Fire, Pick, Drop, Pause, Count };
inline constexpr int kTouchControlCount = static_cast<int>(TouchControl::Count);

// "Stick", "Look", "Jump", "Crouch", "Fire", "Pick", "Drop", "Pause".
std::string_view TouchControlName(TouchControl c);
std::optional<TouchControl> TouchControlFromName(std::string_view name);

// Where one control sits, independent of the screen's size and density.
struct TouchPlacement {
    common::Vec2 centre;  // fraction of the safe area, x right, y down, each 0..1
    float size = 1;       // times the control's standard size
    float opacity = 1;
    constexpr bool operator==(const TouchPlacement&) const = default;
};

struct TouchLayout {
    static constexpr float kMinSize = 0.6f, kMaxSize = 1.6f;
    static constexpr float kMinOpacity = 0.2f, kMaxOpacity = 1.0f;

    std::array<TouchPlacement, kTouchControlCount> controls{};

    TouchPlacement& operator[](TouchControl c) { return controls[static_cast<size_t>(c)]; }
    const TouchPlacement& operator[](TouchControl c) const { return controls[static_cast<size_t>(c)]; }
    // The same layout for the other hand: every control moved to the mirror side.
    TouchLayout Mirrored() const;
    // Text for the settings store: "Name x y size opacity" per control, joined by ';'.
    std::string ToText() const;
    // A layout from ToText's form; nullopt (and the reason in `why`) unless every
    // control appears once with finite values in their ranges.
    static std::optional<TouchLayout> FromText(std::string_view text, std::string& why);
    bool operator==(const TouchLayout&) const = default;
};

}  // namespace engine::input
