/*
 * Clamps an image's fill amount, picks the sprite it draws and registers its fields and enum
 * names.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include "engine/core/FieldCodecs.h"

KINETIC_ENUM(engine::ui::ImageType, {engine::ui::ImageType::Simple, "Simple"}, {engine::ui::ImageType::Filled, "Filled"})
KINETIC_ENUM(engine::ui::FillMethod, {engine::ui::FillMethod::Horizontal, "Horizontal"},
             {engine::ui::FillMethod::Vertical, "Vertical"}, {engine::ui::FillMethod::Radial360, "Radial360"})

namespace engine::ui {

void Image::SetFillAmount(float f) { fillAmount_ = std::clamp(f, 0.0f, 1.0f); }

const Sprite& Image::drawnSprite() const {
    // Looked up once and then kept. It is dereferenced unchecked below, so the sprite table must
    // keep an entry named "white".
    static const auto white = Sprite::Find("white");
    return sprite ? *sprite.get() : *white;
}

KINETIC_TYPE(Image, engine::ui::Graphic) {
    t.field("sprite", &Image::sprite);
    t.field("imageType", &Image::imageType);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("fillClockwise", &Image::fillClockwise);
    // Goes through the setter rather than the private field, so 1.5 is stored as 1.
    t.property<float>("fillAmount", &Image::fillAmount, &Image::SetFillAmount);
}

}  // namespace engine::ui
