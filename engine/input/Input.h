#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/Vec2.h"
#include "engine/core/Event.h"
#include "engine/core/Subsystem.h"
#include "engine/input/Bindings.h"
#include "engine/input/ButtonState.h"
#include "engine/input/Gyro.h"
#include "engine/input/InputScript.h"
#include "engine/input/KeyCode.h"
#include "engine/input/TouchControls.h"
#include "engine/input/VirtualInput.h"
#include "engine/render/ScreenMetrics.h"

namespace engine::core {
class World;
}
namespace engine::render {
class Display;
}

namespace engine::input {

struct InputOptions {
    // The mouse acts as a finger (desktop testing of the touch controls; `--touch`).
    bool emulateTouchFromMouse = false;
    // "Mouse X"/"Mouse Y" per pixel of mouse motion.
    float mouseAxisScale = 0.1f;
    // "Mouse X"/"Mouse Y" for a look drag across the whole screen height.
    float touchLookPerScreenHeight = 100.0f;
    // "Mouse X"/"Mouse Y" per second at full right-stick deflection.
    float gamepadLookSpeed = 150.0f;
    // Radial dead zone of the gamepad sticks, as a fraction of full deflection.
    float stickDeadZone = 0.2f;
    // The screen without a window (headless runs and tests): pixels and dots per inch.
    common::Vec2 headlessScreenSize{1280, 720};
    float headlessDpi = 96;
    render::SafeAreaInsets headlessSafeArea{};
};

// The player's look choices. Invert Y flips the vertical look of the mouse and the
// sticks (not of touch drags or the gyroscope, which follow the hand).
struct LookSettings {
    bool invertY = false;
    float stickSensitivity = 1;  // on the right stick's look speed
    bool gyro = false;           // the gyroscope's turn adds to the look
    float gyroSensitivity = 1;
};

// The input rig of one world: named axes and buttons fed by the on-screen touch
// controls, keyboard and mouse, gamepads and an input script; direct key and mouse
// queries; cursor lock. Install with world.AddSubsystem<Input>(world); read with
// world.Get<Input>().
//
// Frame contract: devices are polled (SDL events, only when SDL video is initialised)
// and the script applied when a frame starts; held states and went-down / went-up
// edges are fixed then for the whole frame, so FixedUpdate and Update read the same
// values, and the edges are cleared when the frame ends. A press is held for at
// least one frame, so its went-down is seen exactly once.
//
// Device map (keyboard keys by position; the keys and pad buttons are the default
// Bindings, which the player may change):
//   Horizontal  A/D, Left/Right arrows, left stick X, d-pad, touch stick
//   Vertical    S/W, Down/Up arrows, left stick Y, d-pad, touch stick (up = +1)
//   Mouse X/Y   mouse motion x mouseAxisScale (up = +Y), right stick, touch look drag,
//               the gyroscope when the player turned it on
//   Jump        Space, gamepad A, touch Jump
//   Crouch      Left Ctrl or C, gamepad B, touch Crouch
//   Fire1       left mouse button (not on the UI), right trigger, touch Fire
//   Cancel      Escape (and the Android back key), gamepad Start, touch pause
//   Pickup      E, gamepad X, touch Pick
//   Drop        Q, gamepad Y, touch Drop
//
// Gamepads are opened as they are connected, also in the middle of a run; when the pad
// in use (the last one that gave input) goes away, padDisconnected is raised.
//
// Screen coordinates (mousePosition, touches, the script) are pixels of the drawable
// with the origin at the top-left corner, y down.
class Input final : public core::Subsystem {
public:
    explicit Input(core::World& world, InputOptions options = {});
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Named queries; an unknown name is a programming error (asserts, reads 0/false).
    float GetAxis(std::string_view name) const;     // Horizontal/Vertical eased, mouse axes as raw
    float GetAxisRaw(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;

    float GetAxis(VirtualAxis a) const { return axisSmooth_[static_cast<size_t>(a)]; }
    float GetAxisRaw(VirtualAxis a) const { return axisRaw_[static_cast<size_t>(a)]; }
    bool GetButton(VirtualButton b) const { return buttons_[static_cast<size_t>(b)].held; }
    bool GetButtonDown(VirtualButton b) const { return buttons_[static_cast<size_t>(b)].down; }
    bool GetButtonUp(VirtualButton b) const { return buttons_[static_cast<size_t>(b)].up; }

    // The interface took this frame's press of `b` (a menu's back or confirm): for the
    // rest of the frame neither the button nor the keys that make it read as gone down,
    // so the game under the menu does not act on the same press.
    void UseButtonDown(VirtualButton b);

    bool GetKey(KeyCode k) const { return keys_[static_cast<size_t>(k)].held; }
    bool GetKeyDown(KeyCode k) const { return keys_[static_cast<size_t>(k)].down; }
    bool GetKeyUp(KeyCode k) const { return keys_[static_cast<size_t>(k)].up; }

    // 0 left, 1 right, 2 middle; other indices read false.
    bool GetMouseButton(int i) const { return i >= 0 && i < 3 && mouse_[i].held; }
    bool GetMouseButtonDown(int i) const { return i >= 0 && i < 3 && mouse_[i].down; }
    bool GetMouseButtonUp(int i) const { return i >= 0 && i < 3 && mouse_[i].up; }
    common::Vec2 mousePosition() const { return mousePosition_; }

    // Locking keeps the pointer in the window and reports relative motion (SDL relative
    // mouse mode when windowed). Every scene starts unlocked and visible.
    void SetCursorLocked(bool locked);
    bool cursorLocked() const { return cursorLocked_; }
    void SetCursorVisible(bool visible);
    bool cursorVisible() const { return cursorVisible_; }

    // Replaces the script (frames are world frames, see InputScript).
    void SetScript(InputScript script) { script_ = std::move(script); }
    const InputScript& script() const { return script_; }
    // Writers that get, each frame, what the rig read and the pointers the UI took (see
    // InputScriptWriter). Not owned: remove one before it goes.
    void AddRecorder(InputScriptWriter& writer) { recorders_.push_back(&writer); }
    void RemoveRecorder(InputScriptWriter& writer) { std::erase(recorders_, &writer); }
    // This frame's state as the recorders get it (a recorder added mid-frame starts with it).
    const InputFrame& frameState() const { return frameState_; }
    // The current frame in script numbering: the world's frameCount minus one
    // (0 during the world's first frame).
    std::int64_t frame() const { return frame_; }

    // The on-screen controls. They take part while the cursor is locked (the game is
    // being played; only the pause button while the game has unlocked it again in the
    // same scene) and are drawn when the last input came from a touch screen, and
    // always while their layout is edited.
    TouchControls& touchControls() { return touch_; }
    const TouchControls& touchControls() const { return touch_; }
    void SetTouchControlsEnabled(bool on) { touchEnabled_ = on; }
    bool touchControlsVisible() const;
    InputKind lastInputKind() const { return lastKind_; }

    // Which keys, mouse buttons and pad buttons press which action.
    const Bindings& bindings() const { return bindings_; }
    void SetBindings(const Bindings& b) { bindings_ = b; }
    const LookSettings& look() const { return look_; }
    void SetLook(const LookSettings& l) { look_ = l; }

    // Press-to-bind: the next press of a key or mouse button (KeyboardMouse) or of a pad
    // button or trigger (Gamepad), from a device or the script, is kept for TakeCapture
    // instead of being played. Another BeginCapture or CancelCapture drops the wait.
    enum class CaptureDevice { KeyboardMouse, Gamepad };
    struct Captured {
        KeyControl key;                   // KeyboardMouse
        PadButton pad = PadButton::None;  // Gamepad
    };
    void BeginCapture(CaptureDevice d) {
        capture_ = d;
        captured_.reset();
    }
    void CancelCapture() {
        capture_.reset();
        captured_.reset();
    }
    bool capturing() const { return capture_.has_value(); }
    // The captured press, once; capturing stops with it.
    std::optional<Captured> TakeCapture();

    // Raised while devices are polled when the pad in use is disconnected.
    core::Event<>& padDisconnected() { return padDisconnected_; }
    int padCount() const;

    // The gyroscope: the device's own (a phone's sensor or a pad's) unless a source is
    // set (tests). Without one, gyroAvailable is false and nothing is added to the look.
    void SetGyroSource(std::unique_ptr<GyroSource> source) { gyroSource_ = std::move(source); }
    bool gyroAvailable() const;

    // The screen in pixels, its density and its cut-outs; from the display when there
    // is a window.
    common::Vec2 screenSize() const { return screen_; }
    float dpi() const { return dpi_; }
    render::SafeAreaInsets safeArea() const { return safeArea_; }
    // Sets the screen and lays the touch controls out for it: a world without a window
    // (tests), or the cut-outs the platform reports.
    void SetScreen(common::Vec2 sizePixels, float dpi, render::SafeAreaInsets safeArea = {});
    const InputOptions& options() const { return options_; }

    void OnFrameStart(core::World& world) override;
    void OnFrameEnd(core::World& world) override;
    void OnSceneUnloading(core::World& world) override;

private:
    struct Devices;  // SDL controllers and cursor state (in Input.cpp)

    void PollDevices(core::World& world);
    void ApplyScript(core::World& world);
    void UpdateTouchMode();
    void ComputeFrameState(float unscaledDt);
    // Pointer routing: the UI first, then (for fingers) the touch controls.
    // True when the UI took the pointer.
    bool PointerDown(int id, common::Vec2 pos, bool isFinger);
    void PointerMove(int id, common::Vec2 pos);
    void PointerUp(int id, common::Vec2 pos);
    void MouseButton(int index, bool down, common::Vec2 pos);
    void WindowEvent(render::Display& display, std::uint8_t sdlWindowEvent);
    bool ControlNow(KeyControl c) const;
    bool ActionNow(Action a) const;
    // A key or mouse press while a keyboard capture waits: kept, and true (not played).
    bool CaptureKey(KeyControl c);
    bool CapturePad(PadButton b);
    void PadButtonChanged(PadButton b);
    std::optional<GyroSample> ReadGyro();
    InputFrame FrameState() const;
    void RecordPointer(InputScriptWriter::Touch phase, int id, common::Vec2 pos) const;
    template <class E>
    std::optional<E> Named(std::optional<E> v, std::string_view name, const char* what) const;

    core::World& world_;
    InputOptions options_;
    mutable std::unordered_set<std::string> unknownNames_;
    std::unique_ptr<Devices> devices_;
    InputScript script_;
    std::vector<InputScriptWriter*> recorders_;
    InputFrame frameState_;
    std::int64_t frame_ = -1;

    // Raw levels between frames.
    std::array<SwitchLevel, static_cast<size_t>(KeyCode::Count)> keyLevel_{}, scriptKey_{};
    std::array<SwitchLevel, 3> mouseLevel_{}, scriptMouse_{};
    SwitchLevel mouseFire_;  // left-button presses that did not land on the UI
    std::array<SwitchLevel, kButtonCount> scriptButton_{};
    std::array<SwitchLevel, kPadButtonCount> padButton_{};  // any pad holds it
    std::array<std::optional<float>, kAxisCount> scriptAxis_{};
    common::Vec2 mouseDelta_, scriptLook_;
    common::Vec2 padMove_, padLook_;
    bool mouseOnUi_ = false;  // the held mouse press belongs to the UI

    // This frame's state.
    std::array<ButtonState, static_cast<size_t>(KeyCode::Count)> keys_{};
    std::array<ButtonState, 3> mouse_{};
    std::array<ButtonState, kButtonCount> buttons_{};
    std::array<float, kAxisCount> axisRaw_{}, axisSmooth_{};
    common::Vec2 mousePosition_;

    std::unordered_set<int> uiPointers_;  // pointers the UI took
    std::unordered_map<int, common::Vec2> scriptFingers_;  // where scripted fingers are
    TouchControls touch_;
    bool touchEnabled_ = true;
    bool lockedThisScene_ = false;
    InputKind lastKind_ = InputKind::KeyboardMouse;
    InputKind defaultKind_ = InputKind::KeyboardMouse;  // what the device starts as

    Bindings bindings_ = Bindings::Defaults();
    LookSettings look_;
    std::optional<CaptureDevice> capture_;
    std::optional<Captured> captured_;
    core::Event<> padDisconnected_;
    std::unique_ptr<GyroSource> gyroSource_;

    bool cursorLocked_ = false;
    bool cursorVisible_ = true;
    common::Vec2 screen_;
    float dpi_;
    render::SafeAreaInsets safeArea_;
};

}  // namespace engine::input
