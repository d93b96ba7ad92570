#pragma once
#include "common/Vec2.h"

namespace engine::ui {

// An axis-aligned rectangle; UI rects use a y-up frame with the origin at the
// bottom-left corner of their canvas (or of the screen, for screen rects).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr common::Vec2 min() const { return {x, y}; }
    constexpr common::Vec2 max() const { return {x + width, y + height}; }
    constexpr common::Vec2 size() const { return {width, height}; }
    constexpr common::Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool Contains(common::Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    constexpr Rect Scaled(float s) const { return {x * s, y * s, width * s, height * s}; }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine::ui
