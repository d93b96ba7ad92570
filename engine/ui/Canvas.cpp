/*
 * Works out how large a canvas is and whether it shows. Screen size and safe area come from the UI
 * system when the world has one, otherwise from plain fallbacks; scale() turns them into pixels
 * per unit, and rect() and unitsPerDp() divide by that. Enabling and disabling registers the
 * canvas with the UI system and removes it again.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/FieldCodecs.h"

KINETIC_ENUM(engine::ui::RenderMode, {engine::ui::RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
             {engine::ui::RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"})
KINETIC_ENUM(engine::ui::ScaleMode, {engine::ui::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
             {engine::ui::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"})
KINETIC_ENUM(engine::ui::ScreenMatchMode, {engine::ui::ScreenMatchMode::Expand, "Expand"},
             {engine::ui::ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"})

namespace engine::ui {

using common::Vec2;

namespace {
// Without an input rig (a world that shows no UI) the canvas assumes this screen.
constexpr Vec2 kFallbackScreen{1280, 720};
}  // namespace

Vec2 Canvas::screenSize() const {
    if (auto* ui = world().Get<UiSystem>()) return ui->screenSize();
    if (auto* in = world().Get<input::Input>()) return in->screenSize();
    return kFallbackScreen;
}

Rect Canvas::safeRect() const {
    if (auto* ui = world().Get<UiSystem>()) return ui->safeRect();
    // Without a UI system there are no known cut-outs, so the whole screen counts.
    const Vec2 screen = screenSize();
    return {0, 0, screen.x, screen.y};
}

float Canvas::unitsPerDp() const {
    const auto* ui = world().Get<UiSystem>();
    // Pixels per dp over pixels per unit: 3 pixels per dp at scale 1.5 gives 2 units per dp.
    return render::PixelsPerDp(ui ? ui->dpi() : render::kDpiOfOneDpPerPixel) / scale();
}

void Canvas::OnEnable() {
    if (auto* ui = world().Get<UiSystem>()) ui->AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (auto* ui = world().Get<UiSystem>()) ui->RemoveCanvas(*this);
}

float Canvas::scale() const {
    // The floor keeps a zero or negative scaleFactor from reaching the divisions by scale().
    if (scaleMode == ScaleMode::ConstantPixelSize) return std::max(1e-4f, scaleFactor);
    const Vec2 screen = safeRect().size();
    const Vec2 ref = referenceResolution;
    // An empty screen or reference would bring a zero into the ratios and logarithms below.
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // A 1080 x 2400 safe area against 1280 x 720 gives min(0.84, 3.33) = 0.84, so rect() is 1280
    // wide and about 2844 high.
    if (screenMatchMode == ScreenMatchMode::Expand) return std::min(screen.x / ref.x, screen.y / ref.y);
    const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logW = std::log2(screen.x / ref.x), logH = std::log2(screen.y / ref.y);
    // Ratios 1 and 4 have logs 0 and 2; halfway is 1, so the scale is 2, not the plain average
    // 2.5.
    return std::exp2(logW + (logH - logW) * t);
}

Rect Canvas::rect() const { return safeRect().Scaled(1 / scale()); }

bool Canvas::isRootCanvas() const {
    for (auto* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

bool Canvas::drawsThroughCamera() const {
    return renderMode == RenderMode::ScreenSpaceCamera && worldCamera.get() != nullptr;
}

bool Canvas::shown() const {
    if (!isActiveAndEnabled()) return false;
    if (drawsThroughCamera()) return worldCamera->isActiveAndEnabled();
    return true;
}

KINETIC_TYPE(Canvas, engine::core::Component) {
    t.field("renderMode", &Canvas::renderMode);
    t.field("worldCamera", &Canvas::worldCamera);
    t.field("sortingOrder", &Canvas::sortingOrder);
    t.field("scaleMode", &Canvas::scaleMode);
    t.field("screenMatchMode", &Canvas::screenMatchMode);
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("scaleFactor", &Canvas::scaleFactor);
}

}  // namespace engine::ui
