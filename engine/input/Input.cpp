/*
 * Turns SDL events, controller and gyroscope readings and scripted actions into one picture per
 * frame of keys, mouse buttons, named buttons and axes. When a frame starts, the devices are
 * polled, the script's actions for that frame are applied, and ComputeFrameState then folds the
 * raw levels of both into held, down and up. Events and script only write levels, deltas and
 * pointer state; the edges come from that one later step, so the order of the three must stay. A
 * pointer belongs to whoever took its press, the UI or the touch controls, until it is released.
 * The finished state also goes to the recorders.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/Assert.h"
#include "engine/core/World.h"
#include "engine/input/PointerSink.h"
#include "engine/render/Display.h"
#include "engine/render/SafeAreaEvents.h"

namespace engine::input {

using common::Vec2;

namespace {

// The finger the mouse plays when it emulates touches (device finger ids are small).
constexpr int kMouseFinger = 1 << 30;

// SDL numbers the letters, 1 to 9 and F1 to F12 consecutively, so those runs map by offset:
// SDL_SCANCODE_C lies 2 past A and gives KeyCode::A + 2. KeyCode must therefore keep the same runs
// unbroken and in the same order. A key without a mapping gives None, which the event loop drops.
KeyCode FromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
    // SDL places 0 after 9, so zero is not part of this run and has its own case below.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;  // Android's back key pauses too
        case SDL_SCANCODE_RETURN: return KeyCode::Return;
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
        case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        default: return KeyCode::None;
    }
}

// The triggers have no case here because SDL reports them as axes; the axis event turns them into
// LeftTrigger and RightTrigger. Other unlisted buttons give None, which the event loop ignores.
PadButton FromPadButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
        default: return PadButton::None;
    }
}

// Asked anew for each phone reading, so turning the display takes effect without handling an
// event. An unknown orientation reads as Portrait.
GyroFrame PhoneFrame() {
    switch (SDL_GetDisplayOrientation(0)) {
        case SDL_ORIENTATION_LANDSCAPE: return GyroFrame::Landscape;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return GyroFrame::LandscapeFlipped;
        default: return GyroFrame::Portrait;
    }
}

float MoveTowards(float cur, float target, float step) {
    if (std::abs(target - cur) <= step) return target;
    return cur + (target > cur ? step : -step);
}

}  // namespace

// Everything that holds SDL state. Controllers are opened when SDL reports them.
struct Input::Devices {
    // An opened controller, closed when it is unplugged or when Devices is destroyed. The id is
    // SDL's instance id, which stays the same while the pad is connected, unlike its device index.
    struct Pad {
        SDL_GameController* controller;
        SDL_JoystickID id;
        bool gyro = false;  // its gyroscope is switched on
        // Kept per pad so that a button held on two pads stays down until both let go;
        // PadButtonChanged combines them.
        std::array<bool, kPadButtonCount> held{};
    };
    // Set only after our own init succeeded, so the destructor undoes exactly that init.
    bool controllersStarted = false;
    // Also ends the attempts: after one failure the controllers are not started again.
    bool controllerFailureLogged = false;
    bool sensorsStarted = false;
    bool relativeFailureLogged = false;
    // What was last asked of SDL, here and in hiddenApplied, so that SDL is called only when the
    // wish changes.
    bool relativeApplied = false;
    bool hiddenApplied = false;
    std::vector<Pad> pads;
    std::optional<SDL_JoystickID> padInUse;  // the pad that gave the last input
    SDL_Sensor* phoneGyro = nullptr;

    // SDL counts the inits of a subsystem, so each quit here balances one init made by this
    // struct. The devices are closed before their subsystem goes.
    ~Devices() {
        // After SDL_Quit the devices are already gone.
        if (sensorsStarted && SDL_WasInit(SDL_INIT_SENSOR)) {
            if (phoneGyro) SDL_SensorClose(phoneGyro);
            SDL_QuitSubSystem(SDL_INIT_SENSOR);
        }
        if (!controllersStarted || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
        for (auto& p : pads) SDL_GameControllerClose(p.controller);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // A phone's own gyroscope, looked for once.
    void StartSensors() {
        if (sensorsStarted || SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
        sensorsStarted = true;
        // Stops at the first gyroscope that opens; one that fails to open leaves the pointer null
        // and the search goes on.
        for (int i = 0; i < SDL_NumSensors() && !phoneGyro; ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_GYRO) phoneGyro = SDL_SensorOpen(i);
    }

    // A pad counts only if its gyroscope could be switched on when it arrived.
    bool gyroPresent() const {
        return phoneGyro || std::any_of(pads.begin(), pads.end(), [](const Pad& p) { return p.gyro; });
    }

    // All attempts share the buffer v, and the first read that succeeds fills it. A failed read
    // falls through to the next source, and nothing is returned when none succeeds.
    std::optional<GyroSample> ReadGyro() const {
        float v[3] = {0, 0, 0};
        auto read = [&](const Pad& p) { return p.gyro && SDL_GameControllerGetSensorData(p.controller, SDL_SENSOR_GYRO, v, 3) == 0; };
        // The pad in the player's hands first, then any pad, then the phone.
        const auto inUse = std::find_if(pads.begin(), pads.end(), [&](const Pad& p) { return padInUse == p.id; });
        if ((inUse != pads.end() && read(*inUse)) || std::any_of(pads.begin(), pads.end(), read))
            return GyroSample{{v[0], v[1], v[2]}, GyroFrame::Controller};
        if (phoneGyro && SDL_SensorGetData(phoneGyro, v, 3) == 0) return GyroSample{{v[0], v[1], v[2]}, PhoneFrame()};
        return std::nullopt;
    }

    // SDL's range is -32768 to 32767, so a stick pushed fully negative comes out a hair beyond -1;
    // the dead zone step caps the length at 1.
    static float Stick(SDL_GameController* c, SDL_GameControllerAxis a) {
        return SDL_GameControllerGetAxis(c, a) / 32767.0f;
    }
};

// The headless screen values let the touch controls be laid out before there is a window.
// PollDevices replaces them once a display with a real size exists.
Input::Input(core::World& world, InputOptions options)
    : world_(world),
      options_(options),
      devices_(std::make_unique<Devices>()),
      screen_(options.headlessScreenSize),
      dpi_(options.headlessDpi),
      safeArea_(options.headlessSafeArea) {
#ifdef __ANDROID__
    defaultKind_ = InputKind::Touch;
#endif
    // The default kind matters beyond the start: lastKind_ falls back to it when the pad in use is
    // unplugged.
    if (options_.emulateTouchFromMouse) defaultKind_ = InputKind::Touch;
    lastKind_ = defaultKind_;
    touch_.Layout(screen_, dpi_, safeArea_);
    // The project lists the rig's names for the scenes; a name the rig lacks is a content fault.
    for (const auto& a : world.project().axes)
        if (!AxisFromName(a)) world.log().Line("input: project.json names an axis the rig lacks: \"" + a + "\"");
    for (const auto& b : world.project().buttons)
        if (!ButtonFromName(b)) world.log().Line("input: project.json names a button the rig lacks: \"" + b + "\"");
}

// Defined here because destroying the unique_ptr needs the complete Devices type.
Input::~Input() = default;

// ---- queries ----------------------------------------------------------------

template <class E>
std::optional<E> Input::Named(std::optional<E> v, std::string_view name, const char* what) const {
    // Passes a known value straight through. The set of names is shared by axes and buttons, so a
    // name misused as both is logged once, while the assertion is reached on each unknown lookup.
    if (!v) {
        // A misspelt name in game code: said once per name, then read as 0 / false.
        if (unknownNames_.insert(std::string(name)).second)
            world_.log().Line(std::string("input: unknown ") + what + " \"" + std::string(name) + "\"");
        KINETIC_ASSERT(false, "game code names an axis or button the rig has");
    }
    return v;
}

float Input::GetAxis(std::string_view name) const {
    auto a = Named(AxisFromName(name), name, "axis");
    return a ? GetAxis(*a) : 0.0f;
}
float Input::GetAxisRaw(std::string_view name) const {
    auto a = Named(AxisFromName(name), name, "axis");
    return a ? GetAxisRaw(*a) : 0.0f;
}
bool Input::GetButton(std::string_view name) const {
    auto b = Named(ButtonFromName(name), name, "button");
    return b && GetButton(*b);
}
bool Input::GetButtonDown(std::string_view name) const {
    auto b = Named(ButtonFromName(name), name, "button");
    return b && GetButtonDown(*b);
}
bool Input::GetButtonUp(std::string_view name) const {
    auto b = Named(ButtonFromName(name), name, "button");
    return b && GetButtonUp(*b);
}

// Only notes the wish. PollDevices hands it to SDL at the next frame start, where it also decides
// the mode of the touch controls.
void Input::SetCursorLocked(bool locked) { cursorLocked_ = locked; }
void Input::SetCursorVisible(bool visible) { cursorVisible_ = visible; }

// The layout editor shows the controls whatever device is in use; otherwise a key press or pad
// input hides them until the next touch.
bool Input::touchControlsVisible() const {
    return touch_.mode() == TouchControls::Mode::Edit ||
           (touch_.mode() != TouchControls::Mode::Hidden && lastKind_ == InputKind::Touch);
}

// Taking a result also ends the capture. While nothing has been caught the request stays armed, so
// this can be called every frame.
std::optional<Input::Captured> Input::TakeCapture() {
    auto c = std::exchange(captured_, std::nullopt);
    if (c) capture_.reset();
    return c;
}

// True means the press was swallowed and the caller must not set its level. The first press is
// kept; later ones before TakeCapture are swallowed too but do not replace it.
bool Input::CaptureKey(KeyControl c) {
    if (capture_ != CaptureDevice::KeyboardMouse) return false;
    if (!captured_) captured_ = Captured{.key = c};
    return true;
}

// The pad's counterpart of CaptureKey, with the key part left empty. Each capture listens to one
// kind of device, so a key press does not answer a request for a pad button.
bool Input::CapturePad(PadButton b) {
    if (capture_ != CaptureDevice::Gamepad) return false;
    if (!captured_) captured_ = Captured{.key = {}, .pad = b};
    return true;
}

int Input::padCount() const { return static_cast<int>(devices_->pads.size()); }

// A source that was set replaces the devices entirely: if it says there is no gyroscope, the pads
// and the phone are not asked.
bool Input::gyroAvailable() const { return gyroSource_ ? gyroSource_->present() : devices_->gyroPresent(); }

std::optional<GyroSample> Input::ReadGyro() {
    if (gyroSource_) return gyroSource_->present() ? gyroSource_->Read() : std::nullopt;
    return devices_->ReadGyro();
}

// Keeps the values that PollDevices compares with the display's, so an unchanged window does not
// cause another layout.
void Input::SetScreen(Vec2 sizePixels, float dpi, render::SafeAreaInsets safeArea) {
    screen_ = sizePixels;
    dpi_ = dpi;
    safeArea_ = safeArea;
    touch_.Layout(screen_, dpi_, safeArea_);
}

// ---- the frame ----------------------------------------------------------------

void Input::OnFrameStart(core::World& world) {
    // The script and the recorders count frames from one less than the world: frameCount 1 is
    // their frame 0.
    frame_ = static_cast<std::int64_t>(world.time().frameCount) - 1;
    PollDevices(world);
    ApplyScript(world);
    ComputeFrameState(world.time().unscaledDeltaTime);
}

// Only the edges go. held must survive, because the next Update compares the new level with it to
// find the next press or release.
void Input::OnFrameEnd(core::World&) {
    for (auto& k : keys_) k.ClearEdges();
    for (auto& m : mouse_) m.ClearEdges();
    for (auto& b : buttons_) b.ClearEdges();
}

void Input::OnSceneUnloading(core::World&) {
    // Each scene starts with a free cursor and no fingers held; the player locks it again.
    cursorLocked_ = false;
    cursorVisible_ = true;
    lockedThisScene_ = false;
    touch_.ReleaseAll();
    // The UI's claims on pointers end with the scene. A finger still down is no longer the UI's,
    // so its later moves and release go to the touch controls instead of the next scene's UI.
    uiPointers_.clear();
    mouseOnUi_ = false;
}

// The conditions are tried in order of precedence: editing beats a disabled touch setting, which
// beats the cursor. lockedThisScene_ stays set once the cursor has been locked, so a scene that
// frees it again gets PauseOnly, while a scene that never locked it gets Hidden.
void Input::UpdateTouchMode() {
    if (cursorLocked_) lockedThisScene_ = true;
    using Mode = TouchControls::Mode;
    const Mode m = touch_.editing() ? Mode::Edit
                   : !touchEnabled_ ? Mode::Hidden
                   : cursorLocked_ ? Mode::Full
                   : lockedThisScene_ ? Mode::PauseOnly
                                      : Mode::Hidden;
    touch_.SetMode(m);
}

void Input::PollDevices(core::World& world) {
    // Without SDL's video there are no events to poll, so the function returns early below. The
    // touch mode is still updated first, and scripted input keeps working.
    const bool video = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    Devices& d = *devices_;
    float pointScale = 1;  // drawable pixels per window point
    render::Display* display = world.Get<render::Display>();
    if (display && display->hasWindow() && display->width() > 0 && display->height() > 0) {
        pointScale = display->pointScale();
        // The controls are laid out again only when the window, its density or its cut-outs change.
        const Vec2 screen{static_cast<float>(display->width()), static_cast<float>(display->height())};
        if (!(screen == screen_) || display->dpi() != dpi_ || !(display->safeArea() == safeArea_))
            SetScreen(screen, display->dpi(), display->safeArea());
    }
    // Must come before the events are read, because PointerDown decides by the mode who gets a
    // press.
    UpdateTouchMode();
    if (!video) return;

    // Waits for video and runs once. SDL announces pads that are already plugged in as added
    // events, so they are opened by the event loop below like later ones.
    if (!d.controllersStarted && !d.controllerFailureLogged) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            d.controllersStarted = true;
        } else {
            world.log().Line(std::string("input: no gamepad support: ") + SDL_GetError());
            d.controllerFailureLogged = true;
        }
        d.StartSensors();
    }
    // A locked cursor is SDL's relative mode, except when the mouse plays a finger.
    const bool relative = cursorLocked_ && !options_.emulateTouchFromMouse;
    if (relative != d.relativeApplied) {
        if (SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE) != 0 && !d.relativeFailureLogged) {
            world.log().Line(std::string("input: cannot lock the cursor: ") + SDL_GetError());
            d.relativeFailureLogged = true;
        }
        // Recorded even when SDL refused, so a failure is not retried every frame.
        d.relativeApplied = relative;
    }
    // Relative mode hides the cursor by itself, so an explicit hide is needed only for a cursor
    // that is not in that mode.
    const bool hidden = !cursorVisible_ && !relative;
    if (hidden != d.hiddenApplied) {
        SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
        d.hiddenApplied = hidden;
    }

    // A pad's button (or trigger) went down or up.
    auto padButton = [&](SDL_JoystickID which, PadButton b, bool down) {
        if (b == PadButton::None) return;
        lastKind_ = InputKind::Gamepad;
        d.padInUse = which;
        // A captured press is the pad's (so a held trigger does not fire later) but not the rig's.
        for (auto& p : d.pads)
            if (p.id == which) p.held[static_cast<size_t>(b)] = down;
        // Leaves before PadButtonChanged, so the level the rig reads does not go on. Only presses
        // are offered for capture; a release always passes through.
        if (down && CapturePad(b)) return;
        PadButtonChanged(b);
    };
    // SDL gives mouse positions in window points, while the controls and the UI use drawable
    // pixels: at a scale of 2, (100, 50) becomes (200, 100).
    auto point = [&](float x, float y) { return Vec2{x * pointScale, y * pointScale}; };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The platform's report of the display's cut-outs.
        if (e.type == render::SafeAreaEventType()) {
            if (!display) continue;
            display->SetSafeArea(render::SafeAreaFromEvent(e.user.data1, e.user.data2));
            // Laid out at once, so touches later in the same queue meet the controls at their new
            // places.
            SetScreen(screen_, dpi_, display->safeArea());
            continue;
        }
        switch (e.type) {
            case SDL_QUIT:
                world.Quit();
                break;
            case SDL_WINDOWEVENT:
                if (display && e.window.windowID == display->windowId()) WindowEvent(*display, e.window.event);
                break;
            // A phone's app lifecycle: acted on as early as the platform tells it (the world
            // ignores the second of the pair into the background).
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND: world.NotifyAppLifecycle(core::AppLifecycle::EnterBackground); break;
            case SDL_APP_DIDENTERFOREGROUND: world.NotifyAppLifecycle(core::AppLifecycle::EnterForeground); break;
            case SDL_APP_LOWMEMORY: world.NotifyAppLifecycle(core::AppLifecycle::LowMemory); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A repeat is not a new press. Let through, a key already held when a capture
                // starts would be caught, and one released by a loss of focus would go down again.
                if (e.key.repeat) break;
                const KeyCode k = FromScancode(e.key.keysym.scancode);
                if (k == KeyCode::None) break;
                lastKind_ = InputKind::KeyboardMouse;
                // A captured key never reaches its level, so its later release finds the level
                // already off and changes nothing.
                if (e.type == SDL_KEYDOWN && CaptureKey(KeyControl::Key(k))) break;
                keyLevel_[static_cast<size_t>(k)].Set(e.type == SDL_KEYDOWN);
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // already seen as a finger
                mousePosition_ = point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                // Summed over all motion events of the frame and left in window points;
                // ComputeFrameState applies the mouse scale and resets the sum.
                mouseDelta_ += Vec2{static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)};
                if (options_.emulateTouchFromMouse) {
                    // A finger exists only while it touches, so the emulated one moves only with
                    // the left button down.
                    if (mouseLevel_[0].on) PointerMove(kMouseFinger, mousePosition_);
                } else {
                    lastKind_ = InputKind::KeyboardMouse;
                    // Only drags are passed on. A mouse that has pressed neither the UI nor a
                    // control sends no pointer moves.
                    if (mouseOnUi_ || touch_.Owns(PointerSink::kMousePointer))
                        PointerMove(PointerSink::kMousePointer, mousePosition_);
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                // Further mouse buttons give -1 and are dropped, which keeps the index within the
                // three levels.
                const int index = e.button.button == SDL_BUTTON_LEFT    ? 0
                                  : e.button.button == SDL_BUTTON_RIGHT ? 1
                                  : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                         : -1;
                if (index >= 0)
                    MouseButton(index, e.type == SDL_MOUSEBUTTONDOWN,
                                point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Keeps the low 30 bits, so a device finger is never negative and stays below
                // kMouseFinger, which is 1 << 30.
                const int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
                // SDL gives finger positions as fractions of the window: x = 0.5 on a screen 1920
                // wide is 960.
                const Vec2 pos{e.tfinger.x * screen_.x, e.tfinger.y * screen_.y};
                lastKind_ = InputKind::Touch;
                if (e.type == SDL_FINGERDOWN) PointerDown(id, pos, true);
                else if (e.type == SDL_FINGERMOTION) PointerMove(id, pos);
                else PointerUp(id, pos);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                if (d.controllersStarted) {
                    // In this event `which` is a device index, whereas the other controller events
                    // carry the instance id, so the id is looked up after opening.
                    if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                        const bool known = std::any_of(d.pads.begin(), d.pads.end(), [&](auto& p) { return p.id == id; });
                        if (known) {
                            // Opening a controller that is already open only raises SDL's count of
                            // its users, so this close drops the extra one and the pad stays
                            // usable.
                            SDL_GameControllerClose(c);
                        } else {
                            const bool gyro = SDL_GameControllerHasSensor(c, SDL_SENSOR_GYRO) &&
                                              SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_GYRO, SDL_TRUE) == 0;
                            // Added before its buttons are scanned, because padButton finds the
                            // pad by its id to note what it holds.
                            d.pads.push_back({c, id, gyro, {}});
                            // Buttons already held when it arrives count at once.
                            for (int b = 0; b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT; ++b)
                                if (SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(b)))
                                    padButton(id, FromPadButton(static_cast<Uint8>(b)), true);
                        }
                    }
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto it = std::find_if(d.pads.begin(), d.pads.end(), [&](auto& p) { return p.id == e.cdevice.which; });
                if (it != d.pads.end()) {
                    SDL_GameControllerClose(it->controller);
                    d.pads.erase(it);
                    // With the pad gone from the list, working out every button again releases
                    // those that only it was holding.
                    for (int b = 0; b < kPadButtonCount; ++b) PadButtonChanged(static_cast<PadButton>(b));
                    // The player's pad went away in the middle of whatever they were doing
                    // (the last pad that gave input, even if a stray mouse move came since).
                    if (d.padInUse == e.cdevice.which) {
                        // Losing a pad that was not the last one used raises no signal.
                        d.padInUse.reset();
                        if (lastKind_ == InputKind::Gamepad) lastKind_ = defaultKind_;
                        padDisconnected_.Raise();
                    }
                }
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                padButton(e.cbutton.which, FromPadButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            case SDL_CONTROLLERAXISMOTION: {
                const float v = e.caxis.value / 32767.0f;
                const bool left = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
                if (!left && e.caxis.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                    // Only decides which device is in use, so a stick drifting inside the dead
                    // zone does not switch the player over to the pad. The value itself is read
                    // after the loop.
                    if (std::abs(v) > options_.stickDeadZone) {
                        lastKind_ = InputKind::Gamepad;
                        d.padInUse = e.caxis.which;
                    }
                    break;
                }
                // A trigger is a button past half its travel, with some hysteresis so
                // one resting near the threshold does not chatter.
                const PadButton trigger = left ? PadButton::LeftTrigger : PadButton::RightTrigger;
                for (auto& p : d.pads) {
                    if (p.id != e.caxis.which) continue;
                    const bool was = p.held[static_cast<size_t>(trigger)];
                    // Goes on above 0.5 and off at 0.4 or below. At 0.45 it keeps what it was:
                    // down if easing off from 0.6, up if coming from 0.3.
                    const bool now = was ? v > 0.4f : v > 0.5f;
                    if (now != was) padButton(p.id, trigger, now);
                }
                break;
            }
            default:
                break;
        }
    }

    // Sticks are read as they stand; several pads add up.
    auto deadZone = [&](Vec2 v) {
        const float m = v.magnitude();
        const float dz = options_.stickDeadZone;
        // Also keeps a centred stick, whose length is 0, from being divided by below.
        if (m <= dz) return Vec2{};
        // Stretches what is left of the travel back to 0 to 1 and keeps the direction. With a dead
        // zone of 0.2, a stick at (0.6, 0) gives (0.6 - 0.2) / 0.8 = 0.5, so the output starts
        // from 0 at the edge instead of jumping.
        return v * (std::min(1.0f, (m - dz) / (1 - dz)) / m);
    };
    // Sticks are positions, not deltas, so last frame's sums must go before the pads are added up
    // again.
    padMove_ = {};
    padLook_ = {};
    for (auto& p : d.pads) {
        SDL_GameController* c = p.controller;
        // SDL's stick y grows downwards; ours grows upwards (forward, look up).
        const Vec2 move = deadZone({Devices::Stick(c, SDL_CONTROLLER_AXIS_LEFTX), -Devices::Stick(c, SDL_CONTROLLER_AXIS_LEFTY)});
        const Vec2 look = deadZone({Devices::Stick(c, SDL_CONTROLLER_AXIS_RIGHTX), -Devices::Stick(c, SDL_CONTROLLER_AXIS_RIGHTY)});
        // A stick already pushed when the pad arrives sends no motion, but it is in use.
        if (move.sqrMagnitude() > 0 || look.sqrMagnitude() > 0) d.padInUse = p.id;
        padMove_ += move;
        padLook_ += look;
    }
}

// The button is on while at least one pad holds it. A second pad pressing a button that is already
// on makes no new press, since the level does not rise.
void Input::PadButtonChanged(PadButton b) {
    const auto i = static_cast<size_t>(b);
    bool any = false;
    for (const auto& p : devices_->pads) any = any || p.held[i];
    padButton_[i].Set(any);
}

void Input::WindowEvent(render::Display& display, std::uint8_t event) {
    using render::WindowChange;
    switch (event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            display.Notify(WindowChange::FocusLost);
            // Keys held while focus leaves never see their key-up here.
            for (auto& k : keyLevel_) k.Set(false);
            // Set(false) leaves the mark of a press made earlier in the same frame, so a quick tap
            // just before the focus went still counts once. Pad and script levels are not touched.
            for (auto& m : mouseLevel_) m.Set(false);
            mouseFire_.Set(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: display.Notify(WindowChange::FocusGained); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: display.Notify(WindowChange::Minimised); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: display.Notify(WindowChange::Restored); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: display.Notify(WindowChange::Resized); break;
        default: break;
    }
}

void Input::MouseButton(int index, bool down, Vec2 pos) {
    mousePosition_ = pos;
    if (down && CaptureKey(KeyControl::Mouse(index))) return;
    // Set for presses on the UI as well. What fires is kept apart in mouseFire_, which only
    // presses off the UI switch on.
    mouseLevel_[index].Set(down);
    if (options_.emulateTouchFromMouse) {
        lastKind_ = InputKind::Touch;
        // Only the left button plays the finger; the others still set their levels above.
        if (index != 0) return;
        if (down) PointerDown(kMouseFinger, pos, true);
        else PointerUp(kMouseFinger, pos);
        return;
    }
    lastKind_ = InputKind::KeyboardMouse;
    if (index != 0) return;
    if (down) {
        // A click on the UI is the UI's; a locked cursor has no position and always fires.
        mouseOnUi_ = !cursorLocked_ && PointerDown(PointerSink::kMousePointer, pos, false);
        if (!mouseOnUi_) mouseFire_.Set(true);
    } else {
        // Follows the owner of the press rather than the cursor's present state, so a drag that
        // began on the UI is ended even if the cursor was locked in between.
        if (mouseOnUi_ || touch_.Owns(PointerSink::kMousePointer)) PointerUp(PointerSink::kMousePointer, pos);
        mouseOnUi_ = false;
        mouseFire_.Set(false);
    }
}

// Returns true only when the UI took the press. The choice is made once, here: uiPointers_
// remembers it, and PointerMove and PointerUp follow it wherever the pointer goes.
bool Input::PointerDown(int id, Vec2 pos, bool isFinger) {
    // While the layout is edited the controls lie over the editor's screen: one of them
    // under the finger is dragged before the UI sees the press.
    if (touch_.mode() == TouchControls::Mode::Edit && touch_.OnButton(pos)) {
        touch_.Press(id, pos);
        return false;
    }
    if (auto* sink = world_.Get<PointerSink>(); sink && sink->PointerDown(id, pos)) {
        uiPointers_.insert(id);
        RecordPointer(InputScriptWriter::Touch::Down, id, pos);
        return true;
    }
    // While the layout is edited the mouse drags controls as a finger does.
    if (isFinger || touch_.mode() == TouchControls::Mode::Edit) touch_.Press(id, pos);
    return false;
}

// A finger that slides off a UI element still reports to the UI, and one that slides onto the UI
// from a control stays with the control.
void Input::PointerMove(int id, Vec2 pos) {
    if (uiPointers_.contains(id)) {
        RecordPointer(InputScriptWriter::Touch::Move, id, pos);
        if (auto* sink = world_.Get<PointerSink>()) sink->PointerMove(id, pos);
    } else {
        touch_.Move(id, pos);
    }
}

void Input::PointerUp(int id, Vec2 pos) {
    // erase both asks whether the UI owned the pointer and ends that ownership, so the id is free
    // for a new press.
    if (uiPointers_.erase(id)) {
        RecordPointer(InputScriptWriter::Touch::Up, id, pos);
        if (auto* sink = world_.Get<PointerSink>()) sink->PointerUp(id, pos);
    } else {
        touch_.Release(id);
    }
}

// Script levels are separate from the device levels and are joined to them only in
// ComputeFrameState, so a scripted release does not let go of a key the player is holding.
// Pointers, in contrast, go through the same routing as real fingers.
void Input::ApplyScript(core::World& world) {
    using Kind = InputScript::Action::Kind;
    for (const auto& e : script_.At(frame_)) {
        const auto& a = e.action;
        const Vec2 pos{a.x, a.y};
        switch (a.kind) {
            case Kind::ButtonDown:
            case Kind::ButtonUp: scriptButton_[a.index].Set(a.kind == Kind::ButtonDown); break;
            case Kind::KeyDown:
                // A scripted press can answer a capture just as a real one does, and is then not
                // applied.
                if (!CaptureKey(KeyControl::Key(static_cast<KeyCode>(a.index)))) scriptKey_[a.index].Set(true);
                break;
            case Kind::KeyUp: scriptKey_[a.index].Set(false); break;
            case Kind::MouseDown:
                if (!CaptureKey(KeyControl::Mouse(a.index))) scriptMouse_[a.index].Set(true);
                break;
            case Kind::MouseUp: scriptMouse_[a.index].Set(false); break;
            case Kind::Axis:
                // Zero gives the axis back to the devices rather than holding it at 0. Any other
                // value stays in force on later frames until the script changes it.
                scriptAxis_[a.index] = a.x == 0 ? std::nullopt : std::optional<float>(a.x);
                break;
            case Kind::Look: scriptLook_ += pos; break;
            case Kind::TouchDown:
                lastKind_ = InputKind::Touch;
                scriptFingers_[a.index] = pos;
                PointerDown(a.index, pos, true);
                break;
            case Kind::TouchMove:
                scriptFingers_[a.index] = pos;
                PointerMove(a.index, pos);
                break;
            case Kind::TouchUp:
                // A release without a position lifts the finger where the script last put it.
                PointerUp(a.index, a.hasPosition ? pos : scriptFingers_[a.index]);
                scriptFingers_.erase(a.index);
                break;
            case Kind::Quit: world.Quit(); break;
        }
    }
}

// Uses up a press so that later code in the same frame does not react to it again, whether it asks
// for the button or for a key or mouse button bound to it. held stays true, so the next Update
// sees no new press until the button has been released.
void Input::UseButtonDown(VirtualButton b) {
    buttons_[static_cast<size_t>(b)].down = false;
    for (int i = 0; i < kActionCount; ++i) {
        const auto a = static_cast<Action>(i);
        if (ButtonOf(a) != b) continue;
        for (int slot = 0; slot < Bindings::kKeySlots; ++slot) {
            const KeyControl c = bindings_.key(a, slot);
            if (c.key != KeyCode::None) keys_[static_cast<size_t>(c.key)].down = false;
            if (c.mouse >= 0 && c.mouse < 3) mouse_[static_cast<size_t>(c.mouse)].down = false;
        }
    }
}

bool Input::ControlNow(KeyControl c) const {
    // The left button fires only for presses that did not land on the UI.
    if (c.mouse == 0) return mouseFire_.now() || scriptMouse_[0].now();
    // Reads the frame's state rather than the raw level, so mouse_ must be updated before the
    // actions are worked out.
    if (c.mouse > 0) return c.mouse < 3 && mouse_[static_cast<size_t>(c.mouse)].held;
    return c.key != KeyCode::None && GetKey(c.key);
}

// True as soon as one key slot or the bound pad button is on. The pad is read by its level, which
// still includes a tap that ended before the frame.
bool Input::ActionNow(Action a) const {
    for (int slot = 0; slot < Bindings::kKeySlots; ++slot)
        if (ControlNow(bindings_.key(a, slot))) return true;
    const PadButton pad = bindings_.pad(a);
    return pad != PadButton::None && padButton_[static_cast<size_t>(pad)].now();
}

// ---- recording ----------------------------------------------------------------

// The frame's state as the game reads it. The touch controls are in the buttons and axes
// already; pointers the UI took are recorded as they happen.
InputFrame Input::FrameState() const {
    InputFrame f;
    for (size_t k = 0; k < keys_.size(); ++k) f.keys[k] = keys_[k].held;
    // A left press on the UI, or one playing a finger, fires nothing: it is not recorded
    // as a mouse button, which a script turns into Fire1.
    f.mouse = {mouse_[0].held && ControlNow(KeyControl::Mouse(0)), mouse_[1].held, mouse_[2].held};
    for (size_t b = 0; b < buttons_.size(); ++b) f.buttons[b] = buttons_[b].held;
    // The values before easing. Fed back through scriptAxis_, they pass through the easing in
    // ComputeFrameState again, so eased values here would be eased twice.
    f.axes = axisRaw_;
    return f;
}

// Called only for pointers the UI owns. The frame number is the script's, so an event lines up
// with the frame state written later in the same frame.
void Input::RecordPointer(InputScriptWriter::Touch phase, int id, Vec2 pos) const {
    for (InputScriptWriter* w : recorders_) w->Pointer(frame_, phase, id, pos);
}

// Keys and mouse buttons come first because the actions are built on them, then buttons, then
// axes. The levels are cleared only at the end, after the last read.
void Input::ComputeFrameState(float unscaledDt) {
    for (size_t k = 0; k < keys_.size(); ++k) keys_[k].Update(keyLevel_[k].now() || scriptKey_[k].now());
    for (size_t i = 0; i < 3; ++i) mouse_[i].Update(mouseLevel_[i].now() || scriptMouse_[i].now());

    for (int i = 0; i < kActionCount; ++i) {
        const auto a = static_cast<Action>(i);
        const auto b = ButtonOf(a);
        if (!b) continue;
        const auto bi = static_cast<size_t>(*b);
        // Each button must be updated once a frame: a second Update with the same level would find
        // it already held and wipe the down edge, so no two actions may share a button.
        buttons_[bi].Update(ActionNow(a) || touch_.ButtonNow(*b) || scriptButton_[bi].now());
    }

    // Opposite directions held together cancel to 0.
    auto pair = [&](Action plus, Action minus) {
        return static_cast<float>(ActionNow(plus)) - static_cast<float>(ActionNow(minus));
    };
    const Vec2 stick = touch_.stick();
    // Sources add up and are clamped below: a key at 1 and a stick at 0.5 give 1.5, which becomes
    // 1.
    const float h = pair(Action::MoveRight, Action::MoveLeft) + padMove_.x + stick.x;
    const float v = pair(Action::MoveForward, Action::MoveBack) + padMove_.y + stick.y;

    // Mouse motion looks unless the mouse is a finger or is dragging something on the UI.
    const Vec2 mouse = options_.emulateTouchFromMouse || mouseOnUi_ ? Vec2{} : mouseDelta_ * options_.mouseAxisScale;
    // Measured against the screen's height, so the same share of the screen turns the view equally
    // at any resolution: 540 pixels on a height of 1080 give half of touchLookPerScreenHeight. The
    // max avoids dividing by 0.
    const Vec2 drag = touch_.TakeLookDelta() * (options_.touchLookPerScreenHeight / std::max(1.0f, screen_.y));
    // A stick gives a turning speed, so it is multiplied by the frame time. Mouse and drag are
    // distances already covered and must not be.
    const Vec2 pad = padLook_ * (options_.gamepadLookSpeed * look_.stickSensitivity * unscaledDt);
    Vec2 gyro;
    if (look_.gyro)
        if (const auto sample = ReadGyro()) gyro = GyroLookDelta(*sample, unscaledDt, look_.gyroSensitivity);
    const float flipY = look_.invertY ? -1.0f : 1.0f;
    const float mx = mouse.x + drag.x + pad.x + gyro.x + scriptLook_.x;
    // Mouse and drag y grow downwards, so both are subtracted to make up positive. Inversion
    // applies only to pad and mouse: a mouse.y of -4 (moved up) gives +4, or -4 when inverted.
    const float my = (pad.y - mouse.y) * flipY - drag.y + gyro.y + scriptLook_.y;

    // The order must match the axis indices used by scriptAxis_ and axisRaw_. Only the two
    // movement axes are clamped, since look deltas have no upper limit.
    const std::array<float, kAxisCount> raw = {std::clamp(h, -1.0f, 1.0f), std::clamp(v, -1.0f, 1.0f), mx, my};
    // A scripted value replaces the sum of the devices instead of adding to it, and is not
    // clamped.
    for (size_t i = 0; i < raw.size(); ++i) axisRaw_[i] = scriptAxis_[i].value_or(raw[i]);

    // Horizontal and Vertical ease in and out at 3 units per second and snap to 0 when
    // the direction reverses; the mouse axes are deltas and are never eased.
    constexpr float kEaseSpeed = 3.0f;
    for (size_t i = 0; i < 2; ++i) {
        float cur = axisSmooth_[i];
        const float target = axisRaw_[i];
        // With a step of 0.06, going from 0.8 to a target of -1 gives -0.06 at once instead of
        // 0.74. A target of 0 is not a reversal, so letting go eases from 0.8 to 0.74.
        if (target != 0 && cur != 0 && (target > 0) != (cur > 0)) cur = 0;
        axisSmooth_[i] = MoveTowards(cur, target, kEaseSpeed * unscaledDt);
    }
    axisSmooth_[2] = axisRaw_[2];
    axisSmooth_[3] = axisRaw_[3];
    // Must come before the levels are reset below, because FrameState reads the left button
    // through its level and would miss a quick click.
    frameState_ = FrameState();
    for (InputScriptWriter* w : recorders_) w->Frame(frame_, frameState_);

    // The raw levels start the next frame without this frame's quick presses.
    mouseDelta_ = {};
    scriptLook_ = {};
    // NextFrame drops only the mark of a quick press; a key still down stays on.
    for (auto* levels : {&keyLevel_, &scriptKey_})
        for (auto& l : *levels) l.NextFrame();
    for (auto* levels : {&mouseLevel_, &scriptMouse_})
        for (auto& l : *levels) l.NextFrame();
    for (auto& l : padButton_) l.NextFrame();
    for (auto& l : scriptButton_) l.NextFrame();
    mouseFire_.NextFrame();
    touch_.NextFrame();
}

}  // namespace engine::input
