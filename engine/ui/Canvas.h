#pragma once
#include "common/Vec2.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// How ScaleWithScreenSize meets a screen of another shape than the reference.
enum class ScreenMatchMode { Expand, MatchWidthOrHeight };

// The root of a UI tree: its children with RectTransforms lay out inside it and are
// drawn over the 3D scene. ScreenSpaceCamera canvases draw through `worldCamera`
// (beneath every overlay canvas, and only while that camera's object is active and
// the component enabled); without a camera they behave as overlays. Within a mode,
// higher sortingOrder draws on top. Only a canvas without a Canvas above it is a root;
// a nested Canvas lays out like a plain UI object.
class Canvas final : public core::Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The camera component (or any component of the camera's object: "#camera").
    core::Ref<core::Component> worldCamera;
    int sortingOrder = 0;

    // Scaling: ConstantPixelSize uses scaleFactor. ScaleWithScreenSize with Expand
    // scales by the smaller of the width and height ratios to referenceResolution, so
    // the canvas is never smaller than the reference in either direction and anything
    // laid out for the reference stays on screen, at any shape (a phone held upright,
    // a 1080 x 2400 window); the extra room goes to the anchors. MatchWidthOrHeight
    // blends the two ratios in log space by matchWidthOrHeight (0 = match width, 1 =
    // match height), which cuts off the other direction on screens of another shape.
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    common::Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1;

    // Screen pixels per canvas unit; the reference is fitted to the safe area.
    float scale() const;
    // The canvas in canvas units: the screen's safe area (no cut-outs) / scale, so
    // whatever is laid out in it keeps clear of the cut-outs.
    Rect rect() const;
    // The screen the canvas covers, in pixels (the input rig's screen).
    common::Vec2 screenSize() const;
    // The part of it outside the cut-outs (pixels, y up, origin bottom-left).
    Rect safeRect() const;
    // Canvas units per dp of the screen (its density from the UI system).
    float unitsPerDp() const;
    bool isRootCanvas() const;
    // Whether the canvas shows this frame (active, enabled, its camera live in camera mode).
    bool shown() const;
    // True when the canvas draws through a camera (beneath the overlays).
    bool drawsThroughCamera() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::ui
