#pragma once
#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A coloured sprite in its rect. An imageType Filled image shows only `fillAmount` (0..1) of
// itself: Horizontal from the left (fillOrigin 0) or right (1), Vertical from the
// bottom (0) or top (1), Radial360 sweeping from the bottom (0), right (1), top (2)
// or left (3), clockwise unless fillClockwise is off.
class Image final : public Graphic {
public:
    core::AssetRef<const Sprite> sprite;  // none: a plain rectangle
    // Not "type": scene files use that key for the component's type.
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float f);
    // The sprite to draw (white when none is set).
    const Sprite& drawnSprite() const;

private:
    float fillAmount_ = 1;
};

}  // namespace engine::ui
