/*
 * Turns images, laid-out text and circles into textured triangles on the CPU. The higher-level
 * calls work out a rectangle, shape, fill and texture and hand them to AddQuad, which alone
 * appends vertices and batches. Only neighbouring quads with equal textures share a batch, so
 * quads are drawn in the order they were added.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui {

using common::Color;
using common::Vec2;

void UiDrawList::AddQuad(Rect quad, Rect full, Rect uv, Color color, Shape shape, RadialFill fill, Texture texture) {
    // Returning before a batch is opened keeps empty batches out; an image filled horizontally by
    // 0 has width 0 and ends here.
    if (quad.width <= 0 || quad.height <= 0 || color.a <= 0) return;
    if (batches_.empty() || !(batches_.back().texture == texture))
        batches_.push_back({texture, static_cast<std::uint32_t>(vertices_.size()), 0});
    // Centre and half size come from the full rect, so a partial fill cuts the shape off instead
    // of squeezing it.
    const Vec2 c = full.center();
    const float hw = full.width * 0.5f, hh = full.height * 0.5f;
    auto corner = [&](float tx, float ty) {
        const float x = quad.x + quad.width * tx, y = quad.y + quad.height * ty;
        // Texture coordinates follow the position within the full rect; v grows downwards.
        const float fu = full.width > 0 ? (x - full.x) / full.width : 0;
        const float fv = full.height > 0 ? (y - full.y) / full.height : 0;
        // With a full rect 200 wide and a quad covering its left 50, the right corners get fu =
        // 0.25, a quarter of the way across uv.
        return Vertex{x, y, uv.x + uv.width * fu, uv.y + uv.height * (1 - fv),
                      color.r, color.g, color.b, color.a,
                      x - c.x, y - c.y, hw, hh,
                      shape.radius, shape.ring, static_cast<float>(shape.mode), 0,
                      fill.amount, fill.start, fill.direction, 0};
    };
    const Vertex bl = corner(0, 0), br = corner(1, 0), tl = corner(0, 1), tr = corner(1, 1);
    for (const Vertex& v : {bl, br, tr, bl, tr, tl}) vertices_.push_back(v);
    batches_.back().count += 6;
}

void UiDrawList::AddImage(const Image& image, Rect r, float scale) {
    const Sprite& sprite = image.drawnSprite();
    Shape shape;
    Texture texture;
    const float halfMin = std::min(r.width, r.height) * 0.5f;
    switch (sprite.shape) {
        case Sprite::Shape::Rect: break;
        case Sprite::Shape::RoundedRect:
            // The radius goes from canvas units to pixels and stops at half the shorter side,
            // where the ends are semicircles.
            shape = {std::min(sprite.cornerRadius * scale, halfMin), 0, kShape};
            break;
        case Sprite::Shape::Circle: shape = {halfMin, 0, kShape}; break;
        case Sprite::Shape::Ring: shape = {halfMin, std::min(sprite.ringWidth * scale, halfMin), kShape}; break;
        case Sprite::Shape::Picture: texture = {Texture::Kind::Picture, &sprite}; break;
    }

    Rect quad = r;
    RadialFill fill;
    if (image.imageType == ImageType::Filled) {
        const float f = image.fillAmount();
        switch (image.fillMethod) {
            case FillMethod::Horizontal:
                quad.width = r.width * f;
                // A 200-pixel bar at 0.25 is 50 wide; origin 1 shifts it right by 150 so that it
                // grows from the right edge.
                if (image.fillOrigin == 1) quad.x = r.x + r.width - quad.width;
                break;
            case FillMethod::Vertical:
                quad.height = r.height * f;
                if (image.fillOrigin == 1) quad.y = r.y + r.height - quad.height;
                break;
            case FillMethod::Radial360: {
                // Start direction: bottom, right, top, left.
                constexpr float kPi = std::numbers::pi_v<float>;
                static constexpr float kStart[4] = {-kPi / 2, 0, kPi / 2, kPi};
                // The quad stays whole here; the fragment shader discards the part not swept. The
                // clamp keeps a stray origin inside the table.
                fill = {f, kStart[std::clamp(image.fillOrigin, 0, 3)], image.fillClockwise ? 1.0f : -1.0f};
                break;
            }
        }
    }
    AddQuad(quad, r, {0, 0, 1, 1}, image.drawColor(), shape, fill, texture);
}

void UiDrawList::AddText(const TextLayout& layout, const Font& font, float scale, Color color) {
    const Texture atlas{Texture::Kind::FontAtlas, &font};
    for (const auto& q : layout.quads) {
        const Rect r = q.rect.Scaled(scale);
        AddQuad(r, r, {q.u0, q.v0, q.u1 - q.u0, q.v1 - q.v0}, color, {0, 0, kText}, {}, atlas);
    }
}

void UiDrawList::AddCircle(Vec2 c, float radius, float ring, Color color) {
    const Rect r{c.x - radius, c.y - radius, radius * 2, radius * 2};
    AddQuad(r, r, {0, 0, 1, 1}, color, {radius, ring, kShape}, {}, {});
}

}  // namespace engine::ui
