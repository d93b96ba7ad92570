#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/Assert.h"
#include "engine/core/World.h"
#include "engine/input/PointerSink.h"
#include "engine/render/Display.h"

namespace engine::input {

using common::Vec2;

namespace {

// The finger the mouse plays when it emulates touches (device finger ids are small).
constexpr int kMouseFinger = 1 << 30;

KeyCode FromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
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

std::optional<VirtualButton> FromPadButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return VirtualButton::Jump;
        case SDL_CONTROLLER_BUTTON_B: return VirtualButton::Crouch;
        case SDL_CONTROLLER_BUTTON_X: return VirtualButton::Pickup;
        case SDL_CONTROLLER_BUTTON_Y: return VirtualButton::Drop;
        case SDL_CONTROLLER_BUTTON_START: return VirtualButton::Cancel;
        default: return std::nullopt;
    }
}

float MoveTowards(float cur, float target, float step) {
    if (std::abs(target - cur) <= step) return target;
    return cur + (target > cur ? step : -step);
}

}  // namespace

// Everything that holds SDL state. Controllers are opened when SDL reports them.
struct Input::Devices {
    struct Pad {
        SDL_GameController* controller;
        SDL_JoystickID id;
        std::array<bool, kButtonCount> held{};
    };
    bool controllersStarted = false;
    bool controllerFailureLogged = false;
    bool relativeFailureLogged = false;
    bool relativeApplied = false;
    bool hiddenApplied = false;
    std::vector<Pad> pads;

    ~Devices() {
        // After SDL_Quit the controllers are already gone.
        if (!controllersStarted || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
        for (auto& p : pads) SDL_GameControllerClose(p.controller);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    static float Stick(SDL_GameController* c, SDL_GameControllerAxis a) {
        return SDL_GameControllerGetAxis(c, a) / 32767.0f;
    }
};

Input::Input(core::World& world, InputOptions options)
    : world_(world),
      options_(options),
      devices_(std::make_unique<Devices>()),
      screen_(options.headlessScreenSize),
      dpi_(options.headlessDpi),
      safeArea_(options.headlessSafeArea) {
#ifdef __ANDROID__
    lastKind_ = InputKind::Touch;
#endif
    if (options_.emulateTouchFromMouse) lastKind_ = InputKind::Touch;
    touch_.Layout(screen_, dpi_, safeArea_);
    // The project lists the rig's names for the scenes; a name the rig lacks is a content fault.
    for (const auto& a : world.project().axes)
        if (!AxisFromName(a)) world.log().Line("input: project.json names an axis the rig lacks: \"" + a + "\"");
    for (const auto& b : world.project().buttons)
        if (!ButtonFromName(b)) world.log().Line("input: project.json names a button the rig lacks: \"" + b + "\"");
}

Input::~Input() = default;

// ---- queries ----------------------------------------------------------------

template <class E>
std::optional<E> Input::Named(std::optional<E> v, std::string_view name, const char* what) const {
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

void Input::SetCursorLocked(bool locked) { cursorLocked_ = locked; }
void Input::SetCursorVisible(bool visible) { cursorVisible_ = visible; }

bool Input::touchControlsVisible() const {
    return touch_.mode() == TouchControls::Mode::Edit ||
           (touch_.mode() != TouchControls::Mode::Hidden && lastKind_ == InputKind::Touch);
}

void Input::SetScreen(Vec2 sizePixels, float dpi, render::SafeAreaInsets safeArea) {
    screen_ = sizePixels;
    dpi_ = dpi;
    safeArea_ = safeArea;
    touch_.Layout(screen_, dpi_, safeArea_);
}

// ---- the frame ----------------------------------------------------------------

void Input::OnFrameStart(core::World& world) {
    frame_ = static_cast<std::int64_t>(world.time().frameCount) - 1;
    PollDevices(world);
    ApplyScript(world);
    ComputeFrameState(world.time().unscaledDeltaTime);
}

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
    uiPointers_.clear();
    mouseOnUi_ = false;
}

void Input::UpdateTouchMode() {
    touch_.Layout(screen_, dpi_, safeArea_);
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
    const bool video = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    Devices& d = *devices_;
    float pointScale = 1;  // drawable pixels per window point
    render::Display* display = world.Get<render::Display>();
    if (display && display->hasWindow() && display->width() > 0 && display->height() > 0) {
        screen_ = {static_cast<float>(display->width()), static_cast<float>(display->height())};
        pointScale = display->pointScale();
        dpi_ = display->dpi();
        safeArea_ = display->safeArea();
    }
    UpdateTouchMode();
    if (!video) return;

    if (!d.controllersStarted && !d.controllerFailureLogged) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            d.controllersStarted = true;
        } else {
            world.log().Line(std::string("input: no gamepad support: ") + SDL_GetError());
            d.controllerFailureLogged = true;
        }
    }
    // A locked cursor is SDL's relative mode, except when the mouse plays a finger.
    const bool relative = cursorLocked_ && !options_.emulateTouchFromMouse;
    if (relative != d.relativeApplied) {
        if (SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE) != 0 && !d.relativeFailureLogged) {
            world.log().Line(std::string("input: cannot lock the cursor: ") + SDL_GetError());
            d.relativeFailureLogged = true;
        }
        d.relativeApplied = relative;
    }
    const bool hidden = !cursorVisible_ && !relative;
    if (hidden != d.hiddenApplied) {
        SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
        d.hiddenApplied = hidden;
    }

    auto padButtonsChanged = [&](size_t b) {
        bool any = false;
        for (auto& p : d.pads) any = any || p.held[b];
        padButton_[b].Set(any);
    };
    auto point = [&](float x, float y) { return Vec2{x * pointScale, y * pointScale}; };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                world.Quit();
                break;
            case SDL_WINDOWEVENT:
                if (display && e.window.windowID == display->windowId()) WindowEvent(*display, e.window.event);
                break;
            // A phone's surface goes with the app into the background and comes back new.
            case SDL_APP_WILLENTERBACKGROUND:
                if (display) display->Notify(render::WindowChange::SurfaceLost);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (display) display->Notify(render::WindowChange::SurfaceRestored);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                const KeyCode k = FromScancode(e.key.keysym.scancode);
                if (k == KeyCode::None) break;
                keyLevel_[static_cast<size_t>(k)].Set(e.type == SDL_KEYDOWN);
                lastKind_ = InputKind::KeyboardMouse;
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // already seen as a finger
                mousePosition_ = point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                mouseDelta_ += Vec2{static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)};
                if (options_.emulateTouchFromMouse) {
                    if (mouseLevel_[0].on) PointerMove(kMouseFinger, mousePosition_);
                } else {
                    lastKind_ = InputKind::KeyboardMouse;
                    if (mouseOnUi_ || touch_.Owns(PointerSink::kMousePointer))
                        PointerMove(PointerSink::kMousePointer, mousePosition_);
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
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
                const int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
                const Vec2 pos{e.tfinger.x * screen_.x, e.tfinger.y * screen_.y};
                lastKind_ = InputKind::Touch;
                if (e.type == SDL_FINGERDOWN) PointerDown(id, pos, true);
                else if (e.type == SDL_FINGERMOTION) PointerMove(id, pos);
                else PointerUp(id, pos);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                if (d.controllersStarted) {
                    if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                        const bool known = std::any_of(d.pads.begin(), d.pads.end(), [&](auto& p) { return p.id == id; });
                        if (known) SDL_GameControllerClose(c);
                        else d.pads.push_back({c, id, {}});
                    }
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto it = std::find_if(d.pads.begin(), d.pads.end(), [&](auto& p) { return p.id == e.cdevice.which; });
                if (it != d.pads.end()) {
                    SDL_GameControllerClose(it->controller);
                    d.pads.erase(it);
                    for (size_t b = 0; b < kButtonCount; ++b) padButtonsChanged(b);
                }
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                lastKind_ = InputKind::Gamepad;
                const auto vb = FromPadButton(e.cbutton.button);
                if (!vb) break;
                for (auto& p : d.pads)
                    if (p.id == e.cbutton.which) p.held[static_cast<size_t>(*vb)] = e.type == SDL_CONTROLLERBUTTONDOWN;
                padButtonsChanged(static_cast<size_t>(*vb));
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                const float v = e.caxis.value / 32767.0f;
                if (std::abs(v) > options_.stickDeadZone) lastKind_ = InputKind::Gamepad;
                if (e.caxis.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT) break;
                // Some hysteresis so a trigger resting near the threshold does not chatter.
                const size_t fire = static_cast<size_t>(VirtualButton::Fire1);
                for (auto& p : d.pads)
                    if (p.id == e.caxis.which) p.held[fire] = p.held[fire] ? v > 0.4f : v > 0.5f;
                padButtonsChanged(fire);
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
        if (m <= dz) return Vec2{};
        return v * (std::min(1.0f, (m - dz) / (1 - dz)) / m);
    };
    padMove_ = {};
    padLook_ = {};
    for (auto& p : d.pads) {
        SDL_GameController* c = p.controller;
        // SDL's stick y grows downwards; ours grows upwards (forward, look up).
        padMove_ += deadZone({Devices::Stick(c, SDL_CONTROLLER_AXIS_LEFTX), -Devices::Stick(c, SDL_CONTROLLER_AXIS_LEFTY)});
        padLook_ += deadZone({Devices::Stick(c, SDL_CONTROLLER_AXIS_RIGHTX), -Devices::Stick(c, SDL_CONTROLLER_AXIS_RIGHTY)});
        padMove_.x += SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) -
                      SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        padMove_.y += SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP) -
                      SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    }
}

void Input::WindowEvent(render::Display& display, std::uint8_t event) {
    using render::WindowChange;
    switch (event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            display.Notify(WindowChange::FocusLost);
            // Keys held while focus leaves never see their key-up here.
            for (auto& k : keyLevel_) k.Set(false);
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
    mouseLevel_[index].Set(down);
    if (options_.emulateTouchFromMouse) {
        lastKind_ = InputKind::Touch;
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
        if (mouseOnUi_ || touch_.Owns(PointerSink::kMousePointer)) PointerUp(PointerSink::kMousePointer, pos);
        mouseOnUi_ = false;
        mouseFire_.Set(false);
    }
}

bool Input::PointerDown(int id, Vec2 pos, bool isFinger) {
    if (auto* sink = world_.Get<PointerSink>(); sink && sink->PointerDown(id, pos)) {
        uiPointers_.insert(id);
        return true;
    }
    // While the layout is edited the mouse drags controls as a finger does.
    if (isFinger || touch_.mode() == TouchControls::Mode::Edit) touch_.Press(id, pos);
    return false;
}

void Input::PointerMove(int id, Vec2 pos) {
    if (uiPointers_.contains(id)) {
        if (auto* sink = world_.Get<PointerSink>()) sink->PointerMove(id, pos);
    } else {
        touch_.Move(id, pos);
    }
}

void Input::PointerUp(int id, Vec2 pos) {
    if (uiPointers_.erase(id)) {
        if (auto* sink = world_.Get<PointerSink>()) sink->PointerUp(id, pos);
    } else {
        touch_.Release(id);
    }
}

void Input::ApplyScript(core::World& world) {
    using Kind = InputScript::Action::Kind;
    for (const auto& e : script_.At(frame_)) {
        const auto& a = e.action;
        const Vec2 pos{a.x, a.y};
        switch (a.kind) {
            case Kind::ButtonDown:
            case Kind::ButtonUp: scriptButton_[a.index].Set(a.kind == Kind::ButtonDown); break;
            case Kind::KeyDown:
            case Kind::KeyUp: scriptKey_[a.index].Set(a.kind == Kind::KeyDown); break;
            case Kind::MouseDown:
            case Kind::MouseUp: scriptMouse_[a.index].Set(a.kind == Kind::MouseDown); break;
            case Kind::Axis:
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
                PointerUp(a.index, a.hasPosition ? pos : scriptFingers_[a.index]);
                scriptFingers_.erase(a.index);
                break;
            case Kind::Quit: world.Quit(); break;
        }
    }
}

bool Input::KeyNow(KeyCode k) const { return keys_[static_cast<size_t>(k)].held; }

void Input::ComputeFrameState(float unscaledDt) {
    for (size_t k = 0; k < keys_.size(); ++k) keys_[k].Update(keyLevel_[k].now() || scriptKey_[k].now());
    for (size_t i = 0; i < 3; ++i) mouse_[i].Update(mouseLevel_[i].now() || scriptMouse_[i].now());

    auto key = [&](KeyCode k) { return KeyNow(k); };
    for (int i = 0; i < kButtonCount; ++i) {
        bool keyboard = false;
        switch (static_cast<VirtualButton>(i)) {
            case VirtualButton::Jump: keyboard = key(KeyCode::Space); break;
            case VirtualButton::Crouch: keyboard = key(KeyCode::LeftControl) || key(KeyCode::C); break;
            case VirtualButton::Fire1: keyboard = mouseFire_.now() || scriptMouse_[0].now(); break;
            case VirtualButton::Cancel: keyboard = key(KeyCode::Escape); break;
            case VirtualButton::Pickup: keyboard = key(KeyCode::E); break;
            case VirtualButton::Drop: keyboard = key(KeyCode::Q); break;
            case VirtualButton::Count: break;
        }
        const auto b = static_cast<VirtualButton>(i);
        buttons_[i].Update(keyboard || padButton_[i].now() || touch_.ButtonNow(b) || scriptButton_[i].now());
    }

    auto pair = [&](KeyCode plus1, KeyCode plus2, KeyCode minus1, KeyCode minus2) {
        return static_cast<float>(key(plus1) || key(plus2)) - static_cast<float>(key(minus1) || key(minus2));
    };
    const Vec2 stick = touch_.stick();
    const float h = pair(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow) + padMove_.x + stick.x;
    const float v = pair(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow) + padMove_.y + stick.y;

    // Mouse motion looks unless the mouse is a finger or is dragging something on the UI.
    const Vec2 mouse = options_.emulateTouchFromMouse || mouseOnUi_ ? Vec2{} : mouseDelta_ * options_.mouseAxisScale;
    const Vec2 drag = touch_.TakeLookDelta() * (options_.touchLookPerScreenHeight / std::max(1.0f, screen_.y));
    const Vec2 pad = padLook_ * (options_.gamepadLookSpeed * unscaledDt);
    const float mx = mouse.x + drag.x + pad.x + scriptLook_.x;
    const float my = -mouse.y - drag.y + pad.y + scriptLook_.y;

    const std::array<float, kAxisCount> raw = {std::clamp(h, -1.0f, 1.0f), std::clamp(v, -1.0f, 1.0f), mx, my};
    for (size_t i = 0; i < raw.size(); ++i) axisRaw_[i] = scriptAxis_[i].value_or(raw[i]);

    // Horizontal and Vertical ease in and out at 3 units per second and snap to 0 when
    // the direction reverses; the mouse axes are deltas and are never eased.
    constexpr float kEaseSpeed = 3.0f;
    for (size_t i = 0; i < 2; ++i) {
        float cur = axisSmooth_[i];
        const float target = axisRaw_[i];
        if (target != 0 && cur != 0 && (target > 0) != (cur > 0)) cur = 0;
        axisSmooth_[i] = MoveTowards(cur, target, kEaseSpeed * unscaledDt);
    }
    axisSmooth_[2] = axisRaw_[2];
    axisSmooth_[3] = axisRaw_[3];

    // The raw levels start the next frame without this frame's quick presses.
    mouseDelta_ = {};
    scriptLook_ = {};
    for (auto* levels : {&keyLevel_, &scriptKey_})
        for (auto& l : *levels) l.NextFrame();
    for (auto* levels : {&mouseLevel_, &scriptMouse_})
        for (auto& l : *levels) l.NextFrame();
    for (auto* levels : {&padButton_, &scriptButton_})
        for (auto& l : *levels) l.NextFrame();
    mouseFire_.NextFrame();
    touch_.NextFrame();
}

}  // namespace engine::input
