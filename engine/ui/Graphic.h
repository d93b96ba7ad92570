#pragma once
#include "common/Color.h"
#include "engine/core/Component.h"

namespace engine::ui {

class RectTransform;

// Something drawn in a UI rect (Image, Text). Drawn in hierarchy order, parents
// beneath children, while enabled and active. A raycast target takes the pointers
// (touches, clicks) that land on it, so they do not reach the game or what lies below,
// whatever its alpha: a full-screen tint must turn raycastTarget off, or it takes
// every touch from the touch controls.
class Graphic : public core::Component {
public:
    common::Color color = common::Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The colour drawn: color x the tint of a Button that uses this graphic.
    common::Color drawColor() const;
    common::Color tint() const { return tint_; }
    void SetTint(common::Color c) { tint_ = c; }

protected:
    Graphic() = default;  // only Image and Text are placed in scenes

private:
    common::Color tint_ = common::Color::white();
};

}  // namespace engine::ui
