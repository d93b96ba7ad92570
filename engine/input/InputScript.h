#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Vec2.h"
#include "engine/input/KeyCode.h"
#include "engine/input/VirtualInput.h"

namespace engine::input {

// A timed input script: what the headless runner (`--input FILE`) and tests feed the
// input rig instead of (or on top of) devices.
//
// Format: one command per line; '#' starts a comment; blank lines are ignored.
// Each line starts with a frame `N` or an inclusive frame range `A-B`.
//
// Frames count the world's frames from 0: frame N is the world's (N+1)-th World::Step,
// the one during which Time::frameCount reads N+1 (Input::frame() tells the current
// one). Commands of a frame take effect when that frame starts (in the input poll,
// before its fixed steps and Update), in file order; frames already past when the
// script is set are skipped.
//
//   N press BUTTON          BUTTON goes down at N and stays held until released
//   N release BUTTON        BUTTON goes up at N
//   N tap BUTTON            down at N, up at N+1
//   A-B hold BUTTON         down at A, up at B+1  (a single frame N is a tap)
//   N axis AXIS VALUE       AXIS reads VALUE from N until another axis command for it
//   A-B axis AXIS VALUE     AXIS reads VALUE for frames A..B, then 0 again
//   N look DX DY            adds (DX, DY) to "Mouse X"/"Mouse Y" for frame N only
//   A-B look DX DY          the same on every frame A..B
//   N key KEY down|up|tap   a keyboard key (KeyCode names: E, Space, LeftShift, UpArrow, 1...)
//   A-B key KEY hold        held for frames A..B
//   N mouse I down|up|tap   mouse button I (0 left, 1 right, 2 middle); A-B mouse I hold
//   N touch down X Y [F]    finger F (default 0) lands at pixel (X, Y), origin top-left
//   N touch move X Y [F]    finger F moves to (X, Y)
//   N touch up [X Y] [F]    finger F lifts (where it is, or at (X, Y))
//   N quit                  asks the world to quit after frame N
//
// BUTTON: Jump, Crouch, Fire1, Cancel, Pickup, Drop. AXIS: Horizontal, Vertical,
// Mouse X, Mouse Y. Scripted keys and mouse buttons act like the device ones (they press
// what the bindings give them: E presses Pickup by default). Scripted buttons combine with devices (either holds the button); a
// scripted axis value overrides the devices while it is not 0; touches go through the
// UI and the touch controls like real fingers.
//
// Frames lie within 0..kLastFrame; numbers must be finite and within ±kMaxValue; fingers
// are 0..kMaxFinger. A range is kept as one entry however long it is.
//
// Parse errors throw engine::core::ContentError with "SOURCE:LINE: what is wrong".
class InputScript {
public:
    struct Action {
        enum class Kind {
            ButtonDown, ButtonUp, KeyDown, KeyUp, MouseDown, MouseUp,
            Axis, Look, TouchDown, TouchMove, TouchUp, Quit
        };
        Kind kind;
        int index = 0;          // button, key, mouse button, axis or finger
        float x = 0, y = 0;     // axis value / look delta / touch position
        bool hasPosition = false;  // touch up with a position
    };
    struct Entry {
        std::int64_t frame;  // the first frame it acts on
        std::int64_t last;   // the last one (frame, except for a look over a range)
        Action action;
        int line;
    };

    static constexpr std::int64_t kLastFrame = 100'000'000;  // about 19 days at 60 frames a second
    static constexpr float kMaxValue = 1e6f;
    static constexpr int kMaxFinger = 9;

    InputScript() = default;
    static InputScript Parse(std::string_view text, std::string_view source = "<input>");
    static InputScript Load(const std::filesystem::path& file);

    // The actions due at `frame`, in file order.
    std::vector<Entry> At(std::int64_t frame) const;
    bool empty() const { return entries_.empty() && ranges_.empty(); }

private:
    friend class ScriptParser;
    std::vector<Entry> entries_;  // single frames, sorted by frame, stable
    std::vector<Entry> ranges_;   // looks over a range, sorted by first frame, stable
};

// What the input rig read on one frame, in the terms the game reads it: held keys and
// buttons, and the raw axis values ("Mouse X"/"Mouse Y" being that frame's look).
struct InputFrame {
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keys{};
    std::array<bool, 3> mouse{};  // the mouse buttons that count as game input
    std::array<bool, kButtonCount> buttons{};
    std::array<float, kAxisCount> axes{};
};

// Writes what the rig read, frame by frame, as an input script that feeds the same
// state back: a run of frames where a value holds becomes one range line ("A-B hold
// Jump", "A-B axis Horizontal 1", "A-B look 0.5 0"), and pointers the UI took become
// touches (fingers 0..kMaxFinger, given out in the order pointers land).
//
// Axis values of 0 are written as nothing: where a key and a stick (pad or touch) cancel
// each other out, the replay reads the key.
class InputScriptWriter {
public:
    enum class Touch { Down, Move, Up };

    // `origin` is the rig frame written as frame 0.
    explicit InputScriptWriter(std::int64_t origin = 0) : origin_(origin) {}

    // Frames are given once each, in order.
    void Frame(std::int64_t frame, const InputFrame& state);
    // A UI pointer (any id) on `frame`, in the order they happen within it.
    void Pointer(std::int64_t frame, Touch phase, int pointerId, common::Vec2 position);

    // The script so far, headed by `header` (comment lines), open runs ending at the last
    // frame given; with `quit`, it ends with a quit on that frame.
    std::string Text(std::string_view header = {}, bool quit = false) const;

private:
    struct Line {
        std::int64_t first;
        std::string text;
    };
    // A value holding since `first`: the command written after its frames ("hold Jump",
    // "axis Vertical 1"), or "" while nothing holds.
    struct Run {
        std::int64_t first = 0;
        std::string what;
    };
    // The run goes on when `what` is unchanged, else it is written out and `what` starts.
    void Change(Run& run, std::int64_t frame, std::string what);
    static Line Close(const Run& run, std::int64_t last);

    std::int64_t origin_;
    std::int64_t last_ = -1;
    std::vector<Line> lines_;
    std::array<Run, static_cast<size_t>(KeyCode::Count)> keys_{};
    std::array<Run, 3> mouse_{};
    std::array<Run, kButtonCount> buttons_{};
    std::array<Run, 2> moves_{};  // Horizontal, Vertical
    Run look_{};
    std::map<int, int> fingers_;  // pointer id -> finger
};

}  // namespace engine::input
