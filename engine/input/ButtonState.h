#pragma once

namespace engine::input {

// The raw level of one physical or scripted switch between two frames. A press that
// is released before the frame starts still counts as held for that one frame, so a
// quick tap is never lost.
struct SwitchLevel {
    bool on = false;
    bool pressedSinceFrame = false;

    void Set(bool v) {
        if (v && !on) pressedSinceFrame = true;
        on = v;
    }
    bool now() const { return on || pressedSinceFrame; }
    void NextFrame() { pressedSinceFrame = false; }
};

// Held / went-down / went-up of a button for one frame. Edges are set when the frame
// starts and cleared when it ends.
struct ButtonState {
    bool held = false;
    bool down = false;
    bool up = false;

    void Update(bool now) {
        down = now && !held;
        up = !now && held;
        held = now;
    }
    void ClearEdges() { down = up = false; }
};

}  // namespace engine::input
