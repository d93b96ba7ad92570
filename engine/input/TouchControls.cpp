#include "engine/input/TouchControls.h"

#include <algorithm>

namespace engine::input {

using common::Vec2;

namespace {
constexpr std::array<std::string_view, kButtonCount> kLabels = {"Jump", "Crouch", "Fire", "II", "Pick", "Drop"};
// A finger a little outside the drawn circle still hits it.
constexpr float kHitSlop = 1.15f;
}  // namespace

TouchControls::TouchControls() { Layout(screen_, 96); }

void TouchControls::Layout(Vec2 screen, float dpi) {
    screen_ = screen;
    const float s = std::max(kMinButtonPixels, kMinButtonMillimetres / 25.4f * dpi);
    buttonDiameter_ = s;
    stickRadius_ = kStickRadiusOfHeight * screen.y;

    // Thumb cluster: jump in the corner where the right thumb rests, fire (the largest)
    // above it, crouch and pick up to the left, drop on top.
    const float margin = 0.4f * s;
    const float pitch = 1.5f * s;
    const float x0 = screen.x - margin - 0.6f * s, x1 = x0 - pitch;
    const float y0 = screen.y - margin - 0.6f * s, y1 = y0 - pitch, y2 = y1 - pitch;
    auto place = [&](VirtualButton b, float x, float y, float r) { areas_[static_cast<size_t>(b)] = {{x, y}, r}; };
    place(VirtualButton::Jump, x0, y0, 0.5f * s);
    place(VirtualButton::Fire1, x0, y1, 0.6f * s);
    place(VirtualButton::Crouch, x1, y0, 0.5f * s);
    place(VirtualButton::Pickup, x1, y1, 0.5f * s);
    place(VirtualButton::Drop, x0, y2, 0.5f * s);
    place(VirtualButton::Cancel, margin + 0.5f * s, margin + 0.5f * s, 0.5f * s);
}

void TouchControls::SetMode(Mode m) {
    if (m == mode_) return;
    ReleaseAll();
    mode_ = m;
}

bool TouchControls::Press(int finger, Vec2 pos) {
    if (mode_ == Mode::Hidden || FindFinger(finger)) return false;
    for (int i = 0; i < kButtonCount; ++i) {
        const auto b = static_cast<VirtualButton>(i);
        Circle hit = areas_[i];
        hit.radius *= kHitSlop;
        if (Shows(b) && hit.Contains(pos)) {
            fingers_.push_back({finger, Role::Button, b, pos});
            levels_[i].Set(true);
            return true;
        }
    }
    if (mode_ != Mode::Full) return false;

    const bool leftHalf = pos.x < screen_.x * 0.5f;
    const bool roleTaken = std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) {
        return f.role == (leftHalf ? Role::Stick : Role::Look);
    });
    // A second thumb on a half that is already in use does nothing, but it is still ours.
    if (roleTaken) return true;
    if (leftHalf) {
        // Keep the whole base on screen so the stick can reach its rim in every direction.
        const float r = stickRadius_;
        stickCentre_ = {std::clamp(pos.x, r, std::max(r, screen_.x * 0.5f)),
                        std::clamp(pos.y, r, std::max(r, screen_.y - r))};
        stickPos_ = pos;
        stickActive_ = true;
        fingers_.push_back({finger, Role::Stick, VirtualButton::Count, pos});
    } else {
        fingers_.push_back({finger, Role::Look, VirtualButton::Count, pos});
    }
    return true;
}

void TouchControls::Move(int finger, Vec2 pos) {
    for (auto& f : fingers_) {
        if (f.id != finger) continue;
        if (f.role == Role::Stick) stickPos_ = pos;
        if (f.role == Role::Look) lookDelta_ += pos - f.last;
        f.last = pos;
    }
}

void TouchControls::Release(int finger) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == finger; });
    if (it == fingers_.end()) return;
    const Finger f = *it;
    fingers_.erase(it);
    if (f.role == Role::Stick) stickActive_ = false;
    if (f.role == Role::Button) RefreshLevel(f.button);
}

void TouchControls::ReleaseAll() {
    fingers_.clear();
    stickActive_ = false;
    lookDelta_ = {};
    for (auto& l : levels_) l.Set(false);
}

bool TouchControls::Owns(int finger) const { return FindFinger(finger) != nullptr; }

const TouchControls::Finger* TouchControls::FindFinger(int id) const {
    for (auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

void TouchControls::RefreshLevel(VirtualButton b) {
    const bool held = std::any_of(fingers_.begin(), fingers_.end(),
                                  [&](const Finger& f) { return f.role == Role::Button && f.button == b; });
    levels_[static_cast<size_t>(b)].Set(held);
}

Vec2 TouchControls::stick() const {
    if (!stickActive_ || stickRadius_ <= 0) return {};
    Vec2 d = (stickPos_ - stickCentre_) / stickRadius_;
    if (d.sqrMagnitude() > 1) d = d.normalized();
    return {d.x, -d.y};
}

Vec2 TouchControls::TakeLookDelta() {
    const Vec2 d = lookDelta_;
    lookDelta_ = {};
    return d;
}

void TouchControls::NextFrame() {
    for (auto& l : levels_) l.NextFrame();
}

std::optional<TouchControls::Circle> TouchControls::stickBase() const {
    if (!stickActive_) return std::nullopt;
    return Circle{stickCentre_, stickRadius_};
}

std::vector<TouchControls::ButtonView> TouchControls::buttons() const {
    std::vector<ButtonView> out;
    if (mode_ == Mode::Hidden) return out;
    for (int i = 0; i < kButtonCount; ++i) {
        const auto b = static_cast<VirtualButton>(i);
        if (!Shows(b)) continue;
        out.push_back({b, areas_[i], kLabels[i], levels_[i].on});
    }
    return out;
}

}  // namespace engine::input
