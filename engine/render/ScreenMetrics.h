#pragma once
#include <algorithm>

#include "common/Vec2.h"

namespace engine::render {

// The part of the screen that a display cut-out, a rounded corner or a system bar
// covers, as pixels of the drawable from each edge. Controls stay out of it;
// backgrounds may still reach the edge.
struct SafeAreaInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    constexpr bool operator==(const SafeAreaInsets&) const = default;
};

// What is left of the screen inside the insets; never empty, so fractions of it stay finite.
inline common::Vec2 SafeAreaSize(common::Vec2 screen, SafeAreaInsets s) {
    return {std::max(1.0f, screen.x - s.left - s.right), std::max(1.0f, screen.y - s.top - s.bottom)};
}

// Density-independent pixels: 1 dp is one pixel at 160 dots per inch (a phone's
// "medium" density), so 48 dp is about 7.6 mm on any screen.
inline constexpr float kDpiOfOneDpPerPixel = 160;
// Nothing a finger must hit is smaller than this on either side.
inline constexpr float kMinTouchDp = 48;

inline float PixelsPerDp(float dpi) { return std::max(dpi, 1.0f) / kDpiOfOneDpPerPixel; }

}  // namespace engine::render
