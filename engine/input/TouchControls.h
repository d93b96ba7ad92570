#pragma once
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "common/Vec2.h"
#include "engine/input/ButtonState.h"
#include "engine/input/TouchLayout.h"
#include "engine/input/VirtualInput.h"
#include "engine/render/ScreenMetrics.h"

namespace engine::input {

// The on-screen controls of a phone: a floating move stick in the stick zone (left
// half by default; it appears where the thumb lands), look by dragging in the look
// zone (right half), and round buttons for jump, crouch, fire, pick up and drop in a
// cluster at the bottom right, with pause (Cancel) at the top left. Each finger is
// tracked by its id, so moving, looking and firing work at once. Positions are screen
// pixels, origin top-left, y down.
//
// Sizes are density-independent (see ScreenMetrics.h): every control is at least
// kMinTouchDp across, and everything lies inside the safe area. A player may move,
// resize and fade each control (Edit mode); the layout is kept as fractions of the
// safe area, so it follows the screen when the window changes.
class TouchControls {
public:
    // Full: everything. PauseOnly: just the pause button (the game is paused).
    // Edit: every control and both zones show, and a finger drags the one it lands on.
    enum class Mode { Hidden, PauseOnly, Full, Edit };

    struct Circle {
        common::Vec2 centre;
        float radius = 0;
        bool Contains(common::Vec2 p) const { return (p - centre).sqrMagnitude() <= radius * radius; }
    };
    struct Box {
        common::Vec2 centre, size;
        bool Contains(common::Vec2 p) const {
            return std::abs(p.x - centre.x) <= size.x / 2 && std::abs(p.y - centre.y) <= size.y / 2;
        }
    };
    struct ButtonView {
        VirtualButton button;
        Circle area;
        std::string_view label;
        bool pressed = false;
        float opacity = 1;
        bool selected = false;  // the one being edited
    };
    struct ZoneView {
        TouchControl control;  // Stick or Look
        Box area;
        std::string_view label;
        float opacity = 1;
        bool selected = false;
    };

    // Standard sizes in dp (a control's size 1): round buttons, the larger fire
    // button, and the radius of the move stick's base.
    static constexpr float kButtonDp = 60, kFireDp = 72, kStickRadiusDp = 56;

    TouchControls();

    // Places the controls for a screen (pixels) at a display density (dots per inch),
    // inside the safe area.
    void Layout(common::Vec2 screen, float dpi, render::SafeAreaInsets safe = {});
    // A mode change releases every finger the controls hold.
    void SetMode(Mode m);
    Mode mode() const { return mode_; }
    // The layout editor holds the controls in Edit mode while it is open (the input
    // rig picks the mode each frame; Edit starts at once).
    void SetEditing(bool on) {
        editing_ = on;
        if (on) SetMode(Mode::Edit);
    }
    bool editing() const { return editing_; }

    // ---- the layout ----
    // The placement in use: the player's, else the standard one for this screen.
    const TouchLayout& layout() const { return layout_; }
    bool customised() const { return customised_; }
    // The standard placement for the current screen (right-handed).
    TouchLayout StandardLayout() const;
    // Takes a layout; values out of range are brought into it and controls that would
    // leave the safe area are moved back inside.
    void SetLayout(const TouchLayout& layout);
    void ResetLayout();
    // Edits of one control (each clamps as SetLayout does). MoveTo takes the centre in
    // pixels.
    void MoveTo(TouchControl c, common::Vec2 centre);
    void SetSize(TouchControl c, float size);
    void SetOpacity(TouchControl c, float opacity);
    // The control selected in Edit mode (the last one a finger landed on).
    std::optional<TouchControl> selected() const { return selected_; }
    void Select(std::optional<TouchControl> c) { selected_ = c; }
    // A control's area on screen (pixels): circles' boxes for the buttons.
    Box AreaOf(TouchControl c) const { return areas_[static_cast<size_t>(c)]; }
    // Whether a finger there lands on a round control (not a zone) that shows.
    bool OnButton(common::Vec2 p) const {
        const auto c = ControlAt(p);
        return c && *c != TouchControl::Stick && *c != TouchControl::Look;
    }

    // ---- fingers ----
    // A finger landed: true when the controls take it (always, except in Hidden mode
    // and, in PauseOnly mode, off the pause button).
    bool Press(int finger, common::Vec2 pos);
    void Move(int finger, common::Vec2 pos);
    void Release(int finger);
    void ReleaseAll();
    bool Owns(int finger) const;

    // Move stick value: inside the unit circle, x right, y up (forward).
    common::Vec2 stick() const;
    // Look drag in pixels (x right, y down) since the last call.
    common::Vec2 TakeLookDelta();
    // This frame's level of a button (a tap shorter than a frame still counts once).
    bool ButtonNow(VirtualButton b) const { return levels_[static_cast<size_t>(b)].now(); }
    void NextFrame();

    // ---- for drawing ----
    float pixelsPerDp() const { return pixelsPerDp_; }
    float stickRadius() const { return stickRadius_; }
    float stickOpacity() const { return layout_[TouchControl::Stick].opacity; }
    std::optional<Circle> stickBase() const;   // while a thumb is on the stick
    common::Vec2 stickThumb() const { return stickPos_; }
    // A finger looking, and the opacity of its marker.
    std::optional<common::Vec2> lookFinger() const;
    float lookOpacity() const { return layout_[TouchControl::Look].opacity; }
    std::vector<ButtonView> buttons() const;  // those the mode shows
    std::vector<ZoneView> zones() const;      // Edit mode only

private:
    enum class Role { Stick, Look, Button, Drag };
    struct Finger {
        int id;
        Role role;
        VirtualButton button;
        common::Vec2 last;
    };
    const Finger* FindFinger(int id) const;
    bool Shows(VirtualButton b) const {
        return mode_ == Mode::Full || mode_ == Mode::Edit || b == VirtualButton::Cancel;
    }
    void RefreshLevel(VirtualButton b);
    // Pixels across of a round button at size 1 (kButtonDp, less on a very short screen).
    float ButtonPixels() const;
    // Pixels across of a control at size 1 (zones: width and height).
    common::Vec2 StandardSize(TouchControl c) const;
    // Brings the layout into range and inside the safe area, and places the areas.
    void Place();
    std::optional<TouchControl> ControlAt(common::Vec2 p) const;

    Mode mode_ = Mode::Hidden;
    bool editing_ = false;
    common::Vec2 screen_{1280, 720};
    render::SafeAreaInsets safe_;
    float pixelsPerDp_ = 1;
    float stickRadius_ = 0;
    TouchLayout layout_;
    bool customised_ = false;
    std::optional<TouchControl> selected_;
    common::Vec2 dragOffset_;
    std::array<Box, kTouchControlCount> areas_{};
    std::array<SwitchLevel, kButtonCount> levels_{};
    std::vector<Finger> fingers_;
    common::Vec2 stickCentre_, stickPos_;
    bool stickActive_ = false;
    common::Vec2 lookDelta_;
};

}  // namespace engine::input
