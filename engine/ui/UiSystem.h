#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Vec2.h"
#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/input/PointerSink.h"
#include "engine/render/ScreenMetrics.h"
#include "engine/ui/Font.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiDrawList.h"

namespace engine::core {
class Component;
class World;
}  // namespace engine::core

namespace engine::input {
class Input;
}

namespace engine::ui {

class Button;
class Canvas;
class Slider;
class UiRenderer;

struct UiOptions {
    std::filesystem::path fontPath = Font::DefaultPath();
};

// The UI of one world: canvases, hit-testing and pointer handling for buttons and
// sliders, keyboard and gamepad navigation of buttons, and drawing (the touch controls first, then the canvases; the controls last while their layout is edited) over the frame
// the renderer left in the default framebuffer. Install after the Renderer and the
// Input (world.AddSubsystem<UiSystem>(world)); it receives the input rig's pointers
// before the touch controls do. Without a GL context (headless) it draws nothing but
// layout, hit-testing and bindings work the same.
class UiSystem final : public core::Subsystem, public input::PointerSink {
public:
    explicit UiSystem(core::World& world, UiOptions options = {});
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The label font; null when it could not be loaded (logged once; text is not drawn).
    const Font* font() const { return font_.get(); }
    // The screen in pixels: the input rig's (the GL drawable), else the GL drawable, else 1280 x 720.
    common::Vec2 screenSize() const;
    // The screen's density (dots per inch) and cut-outs, from the same source.
    float dpi() const;
    render::SafeAreaInsets safeArea() const;
    // The safe area as a screen rect (pixels, y up, origin bottom-left).
    Rect safeRect() const;

    struct Hit {
        core::Component* target = nullptr;  // the raycast target hit
        Button* button = nullptr;           // the button or slider it belongs to, if any
        Slider* slider = nullptr;
    };
    // The topmost raycast target at a screen point (pixels, origin top-left, y down).
    std::optional<Hit> Raycast(common::Vec2 screenPoint) const;
    // Root canvases that show this frame, in draw order: only the modal canvas while
    // one is set and shows.
    std::vector<Canvas*> canvases() const;
    // A canvas that hides every other one and takes every pointer the UI gets (a
    // full-screen editor); null ends it. Ends by itself when that canvas goes.
    void SetModalCanvas(Canvas* canvas);
    Canvas* modalCanvas() const;
    // This frame's geometry (what OnRender uploads).
    void BuildDrawList(UiDrawList& out) const;

    // ---- keyboard and gamepad ----
    // While the cursor is free (a menu), the buttons and sliders of the topmost canvas
    // that has buttons can be driven without a pointer: the first move of
    // Horizontal/Vertical (arrows, WASD, d-pad, left stick) or Tab selects one, further
    // moves go to the nearest control that way (Tab and Shift+Tab in order), Return or
    // Jump (Space, gamepad A) clicks a selected button, left / right move a selected
    // slider by a twentieth of its range, and Cancel (Escape, gamepad Start, the Android
    // back key) clicks the canvas's back button (Button.isBack) when it has one. The
    // selection is framed; a pointer press or a locked cursor drops it.
    Button* selected() const;      // the selected button, or null
    Slider* selectedSlider() const;  // the selected slider, or null
    void Select(Button* b);
    // The buttons navigation moves between this frame, top to bottom, left to right.
    std::vector<Button*> navigableButtons() const;
    // The buttons and sliders, in the same order.
    std::vector<core::Component*> navigableControls() const;

    // input::PointerSink
    bool PointerDown(int id, common::Vec2 position) override;
    void PointerMove(int id, common::Vec2 position) override;
    void PointerUp(int id, common::Vec2 position) override;

    void OnFrameStart(core::World& world) override;
    void OnRender(core::World& world) override;
    void OnSceneUnloading(core::World& world) override;
    // Going into the background the overlay's GL objects (program, buffers, the font
    // atlas and sprite textures) are released and presses are dropped (the fingers that
    // made them are gone); the first frame with a new context makes them again. Low
    // memory drops the textures the last frame did not draw.
    void OnAppLifecycle(core::World& world, core::AppLifecycle what) override;

    // Canvases announce themselves while enabled.
    void AddCanvas(Canvas& c);
    void RemoveCanvas(Canvas& c);

private:
    struct Press {
        int id;
        core::Ref<Button> button;
        core::Ref<Slider> slider;
    };
    void AddTouchControls(UiDrawList& out) const;
    void Navigate(input::Input& in);

    core::World& world_;
    std::unique_ptr<Font> font_;
    std::vector<Canvas*> canvases_;  // enabled, in enabling order
    core::Ref<Canvas> modal_;
    std::vector<Press> presses_;
    core::Ref<core::Component> selected_;  // a Button or a Slider
    common::Vec2 lastStick_;  // Horizontal/Vertical last frame: a move is a crossing
    std::unique_ptr<UiRenderer> renderer_;
    bool glFailed_ = false;
    UiDrawList drawList_;
};

}  // namespace engine::ui
