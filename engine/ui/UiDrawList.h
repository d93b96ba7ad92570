#pragma once
#include <cstdint>
#include <vector>

#include "common/Color.h"
#include "common/Vec2.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class Font;
class Image;
class Sprite;
struct TextLayout;

// One frame of UI geometry in screen pixels (y up, origin bottom-left): quads of six
// vertices grouped in runs that share a texture. Built without GL (tests read it);
// the GL batch renderer uploads it as it is.
class UiDrawList {
public:
    // Per vertex: position, texture coordinate, colour, the position relative to the
    // shape's centre with the shape's half size, shape (corner radius, ring width,
    // mode), and radial fill (amount, start angle in radians, +1 clockwise / -1).
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float localX, localY, halfW, halfH;
        float radius, ring, mode, unused0;
        float fill, fillStart, fillDir, unused1;
    };
    // How the fragment is coloured.
    enum Mode : int { kTextured = 0, kText = 1, kShape = 2 };
    struct Texture {
        enum class Kind { White, FontAtlas, Picture };
        Kind kind = Kind::White;
        const void* source = nullptr;  // the Font or the Sprite
        bool operator==(const Texture&) const = default;
    };
    struct Batch {
        Texture texture;
        std::uint32_t first = 0, count = 0;  // vertices
    };
    struct Shape {
        float radius = 0, ring = 0;
        int mode = kTextured;
    };
    struct RadialFill {
        float amount = 2;  // >= 1: whole
        float start = 0;
        float direction = 1;
    };

    // A quad `quad` cut out of the shape `full` (they differ for horizontal and vertical fills).
    void AddQuad(Rect quad, Rect full, Rect uv, common::Color color, Shape shape, RadialFill fill, Texture texture);
    // An Image at its screen rect, `scale` screen pixels per canvas unit.
    void AddImage(const Image& image, Rect screenRect, float scale);
    // Text laid out in canvas units, drawn at `scale`.
    void AddText(const TextLayout& layout, const Font& font, float scale, common::Color color);
    void AddCircle(common::Vec2 centre, float radius, float ring, common::Color color);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<Batch>& batches() const { return batches_; }
    size_t quadCount() const { return vertices_.size() / 6; }
    void Clear() {
        vertices_.clear();
        batches_.clear();
    }

private:
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
};

}  // namespace engine::ui
