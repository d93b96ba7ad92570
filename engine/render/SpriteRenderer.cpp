/*
 * Puts a sprite component on the renderer's tracking list while it is enabled, and registers its
 * fields for reflection under their string names.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/RenderTracking.h"
#include "engine/core/FieldCodecs.h"

namespace engine::render {

void SpriteRenderer::OnEnable() { TrackWithRenderer(*this, true); }
void SpriteRenderer::OnDisable() { TrackWithRenderer(*this, false); }

// These strings are the names reflection knows the fields by, separate from the C++ identifiers.
KINETIC_TYPE(SpriteRenderer, engine::core::Component) {
    t.field("sprite", &SpriteRenderer::sprite);
    t.field("color", &SpriteRenderer::color);
    t.field("size", &SpriteRenderer::size);
    t.field("billboard", &SpriteRenderer::billboard);
    t.field("flipX", &SpriteRenderer::flipX);
    t.field("flipY", &SpriteRenderer::flipY);
    t.field("material", &SpriteRenderer::material);
}

}  // namespace engine::render
