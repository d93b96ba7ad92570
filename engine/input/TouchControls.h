#pragma once
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "common/Vec2.h"
#include "engine/input/ButtonState.h"
#include "engine/input/VirtualInput.h"

namespace engine::input {

// The on-screen controls of a phone: a floating move stick on the left half (it
// appears where the thumb lands), look by dragging on the right half, and round
// buttons for jump, crouch, fire, pick up and drop in a cluster at the bottom right,
// with pause (Cancel) at the top left. Each finger is tracked by its id, so moving,
// looking and firing work at once. Positions are screen pixels, origin top-left, y down.
class TouchControls {
public:
    // Full: everything. PauseOnly: just the pause button (the game is paused).
    enum class Mode { Hidden, PauseOnly, Full };

    struct Circle {
        common::Vec2 centre;
        float radius = 0;
        bool Contains(common::Vec2 p) const { return (p - centre).sqrMagnitude() <= radius * radius; }
    };
    struct ButtonView {
        VirtualButton button;
        Circle area;
        std::string_view label;
        bool pressed = false;
    };

    // Stick radius as a fraction of the screen height.
    static constexpr float kStickRadiusOfHeight = 0.12f;
    // Buttons are at least this wide on the display, and never below kMinButtonPixels.
    static constexpr float kMinButtonMillimetres = 9.0f;
    static constexpr float kMinButtonPixels = 64.0f;

    TouchControls();

    // Places the controls for a screen (pixels) at a display density (dots per inch).
    void Layout(common::Vec2 screen, float dpi);
    // A mode change releases every finger the controls hold.
    void SetMode(Mode m);
    Mode mode() const { return mode_; }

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

    // For drawing.
    float buttonDiameter() const { return buttonDiameter_; }
    float stickRadius() const { return stickRadius_; }
    std::optional<Circle> stickBase() const;   // while a thumb is on the stick
    common::Vec2 stickThumb() const { return stickPos_; }
    std::vector<ButtonView> buttons() const;  // those the mode shows

private:
    enum class Role { Stick, Look, Button };
    struct Finger {
        int id;
        Role role;
        VirtualButton button;
        common::Vec2 last;
    };
    const Finger* FindFinger(int id) const;
    bool Shows(VirtualButton b) const { return mode_ == Mode::Full || b == VirtualButton::Cancel; }
    void RefreshLevel(VirtualButton b);

    Mode mode_ = Mode::Hidden;
    common::Vec2 screen_{1280, 720};
    float buttonDiameter_ = kMinButtonPixels;
    float stickRadius_ = 0;
    std::array<Circle, kButtonCount> areas_{};
    std::array<SwitchLevel, kButtonCount> levels_{};
    std::vector<Finger> fingers_;
    common::Vec2 stickCentre_, stickPos_;
    bool stickActive_ = false;
    common::Vec2 lookDelta_;
};

}  // namespace engine::input
