#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine::ui {

// What an Image draws: a built-in shape (antialiased at any size) or a small
// generated picture. Scene files name them "sprite:NAME":
//   white    plain rectangle (also what an Image without a sprite draws)
//   rounded  rectangle with corners of `cornerRadius` canvas units
//   circle   disc (a capsule in a non-square rect)
//   ring     outline of that disc, `ringWidth` canvas units wide
//   checker  8 x 8 black-and-white checkerboard picture
//   grid     light grid lines on a dark ground
// The set is fixed and shared by every world (immutable after creation).
class Sprite {
public:
    enum class Shape { Rect, RoundedRect, Circle, Ring, Picture };

    std::string name;
    Shape shape = Shape::Rect;
    float cornerRadius = 0;  // RoundedRect
    float ringWidth = 0;     // Ring
    // Picture: RGBA8, rows top to bottom.
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;

    // Null for an unknown name.
    static std::shared_ptr<const Sprite> Find(const std::string& name);
};

}  // namespace engine::ui

template <>
struct engine::core::AssetTraits<const engine::ui::Sprite> {
    static constexpr const char* kind = "sprite";
};
