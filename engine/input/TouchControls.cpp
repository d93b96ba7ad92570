/*
 * Turns finger events into a stick vector, a look delta and button levels, and keeps the screen
 * areas the fingers are tested against. Every layout change ends in Place, which clamps layout_
 * and rebuilds areas_. Press asks ControlAt what lies under a finger and gives the finger a role,
 * which it keeps until Release or ReleaseAll; Move acts by that role. The screen, density and safe
 * area are cached, so Layout must run again when one of them changes.
 */
#include "engine/input/TouchControls.h"

#include <algorithm>

namespace engine::input {

using common::Vec2;

namespace {
// Indexed by VirtualButton like kControlOf below, so a new button needs an entry at the same place
// in both.
constexpr std::array<std::string_view, kButtonCount> kLabels = {"Jump", "Crouch", "Fire", "II", "Pick", "Drop"};
// The control each virtual button is drawn as, in VirtualButton order.
constexpr std::array<TouchControl, kButtonCount> kControlOf = {TouchControl::Jump,  TouchControl::Crouch,
                                                               TouchControl::Fire,  TouchControl::Pause,
                                                               TouchControl::Pick,  TouchControl::Drop};
// A finger a little outside the drawn circle still hits it.
constexpr float kHitSlop = 1.15f;

bool IsZone(TouchControl c) { return c == TouchControl::Stick || c == TouchControl::Look; }

// Keeps a span of `size` inside the extent that starts at `lo`; a NaN or infinite centre becomes
// the middle. The std::max keeps the upper bound from falling below the lower one, which
// std::clamp does not allow: with lo 0, extent 100 and size 120 the centre is 60.
float ClampCentre(float c, float lo, float extent, float size) {
    if (!std::isfinite(c)) c = lo + extent / 2;
    return std::clamp(c, lo + size / 2, std::max(lo + size / 2, lo + extent - size / 2));
}
}  // namespace

// Lays out for the default screen_, so the areas are usable before the first Layout call.
TouchControls::TouchControls() { Layout(screen_, render::kDpiOfOneDpPerPixel); }

void TouchControls::Layout(Vec2 screen, float dpi, render::SafeAreaInsets safe) {
    screen_ = screen;
    safe_ = safe;
    pixelsPerDp_ = render::PixelsPerDp(dpi);
    // The standard placement depends on the button size in pixels, so it is worked out anew for
    // each screen; a player's layout is only fitted by Place.
    if (!customised_) layout_ = StandardLayout();
    Place();
}

namespace {
struct SafeRect {
    Vec2 origin, size;
};
SafeRect SafeOf(Vec2 screen, render::SafeAreaInsets s) {
    return {{s.left, s.top}, render::SafeAreaSize(screen, s)};
}
// A point in pixels as fractions of the safe area, as a layout keeps it.
Vec2 FractionOf(const SafeRect& safe, Vec2 pixels) {
    const Vec2 d = pixels - safe.origin;
    return {d.x / safe.size.x, d.y / safe.size.y};
}
}  // namespace

float TouchControls::ButtonPixels() const {
    // The cluster is 4.5 buttons tall; on a very short screen the buttons come down
    // towards the finger size rather than overlap.
    const float height = SafeOf(screen_, safe_).size.y;
    // At one pixel per dp, a safe height of 720 gives 153, which is capped at 60.
    return std::clamp(height / 4.7f, render::kMinTouchDp * pixelsPerDp_, kButtonDp * pixelsPerDp_);
}

Vec2 TouchControls::StandardSize(TouchControl c) const {
    const Vec2 safe = SafeOf(screen_, safe_).size;
    if (IsZone(c)) return {safe.x / 2, safe.y};
    const float d = ButtonPixels() * (c == TouchControl::Fire ? kFireDp / kButtonDp : 1.0f);
    return {d, d};
}

TouchLayout TouchControls::StandardLayout() const {
    const SafeRect safe = SafeOf(screen_, safe_);
    const float s = ButtonPixels();
    // Thumb cluster: jump in the corner where the right thumb rests, fire (the largest)
    // above it, crouch and pick up to the left, drop on top; pause in the far corner.
    const float margin = 0.4f * s;
    const float pitch = 1.5f * s;
    const float right = safe.origin.x + safe.size.x, bottom = safe.origin.y + safe.size.y;
    // 0.6 * s is half the fire button (1.2 * s across), so the widest button still clears the edge
    // by the margin. With s = 60 the margin is 24, x0 is 60 from the right edge and x1 is 150.
    const float x0 = right - margin - 0.6f * s, x1 = x0 - pitch;
    const float y0 = bottom - margin - 0.6f * s, y1 = y0 - pitch, y2 = y1 - pitch;
    TouchLayout l;
    auto place = [&](TouchControl c, Vec2 pixels) { l[c] = {FractionOf(safe, pixels), 1, 1}; };
    place(TouchControl::Jump, {x0, y0});
    place(TouchControl::Fire, {x0, y1});
    place(TouchControl::Crouch, {x1, y0});
    place(TouchControl::Pick, {x1, y1});
    place(TouchControl::Drop, {x0, y2});
    place(TouchControl::Pause, safe.origin + Vec2{margin + 0.5f * s, margin + 0.5f * s});
    // Zones are half the safe area wide, so these centres make them its left and right halves.
    l[TouchControl::Stick] = {{0.25f, 0.5f}, 1, 1};
    l[TouchControl::Look] = {{0.75f, 0.5f}, 1, 1};
    return l;
}

// Works on layout_ in place: the clamped size, opacity and centre are written back, so layout()
// reports what is really on screen. Needs screen_, safe_ and pixelsPerDp_ to be up to date.
void TouchControls::Place() {
    const SafeRect safe = SafeOf(screen_, safe_);
    const float minimum = render::kMinTouchDp * pixelsPerDp_;
    for (int i = 0; i < kTouchControlCount; ++i) {
        const auto c = static_cast<TouchControl>(i);
        TouchPlacement& p = layout_.controls[i];
        p.size = std::clamp(std::isfinite(p.size) ? p.size : 1.0f, TouchLayout::kMinSize, TouchLayout::kMaxSize);
        p.opacity = std::clamp(std::isfinite(p.opacity) ? p.opacity : 1.0f, TouchLayout::kMinOpacity,
                               TouchLayout::kMaxOpacity);
        Vec2 size = StandardSize(c) * p.size;
        // Never below the finger size, never beyond the safe area (a button stays round).
        size = {std::clamp(size.x, minimum, safe.size.x), std::clamp(size.y, minimum, safe.size.y)};
        if (!IsZone(c)) size.x = size.y = std::min({size.x, safe.size.x, safe.size.y});
        // The size must be final here, since it sets how far the centre may go. A zone as tall as
        // the safe area can only sit at mid-height, so dragging it moves it sideways only.
        const Vec2 centre{ClampCentre(safe.origin.x + p.centre.x * safe.size.x, safe.origin.x, safe.size.x, size.x),
                          ClampCentre(safe.origin.y + p.centre.y * safe.size.y, safe.origin.y, safe.size.y, size.y)};
        p.centre = FractionOf(safe, centre);
        areas_[i] = {centre, size};
    }
    // The cap keeps the base within half the safe height: at one pixel per dp, a height of 200
    // gives 50 instead of 56. The Stick control's size scales its zone, not this radius.
    stickRadius_ = std::min(kStickRadiusDp * pixelsPerDp_, safe.size.y / 4);
}

void TouchControls::SetLayout(const TouchLayout& layout) {
    layout_ = layout;
    customised_ = true;
    Place();
}

void TouchControls::ResetLayout() {
    customised_ = false;
    layout_ = StandardLayout();
    Place();
}

void TouchControls::MoveTo(TouchControl c, Vec2 centre) {
    layout_[c].centre = FractionOf(SafeOf(screen_, safe_), centre);
    // Without this flag the next Layout call would put the standard placement back over the edit.
    customised_ = true;
    Place();
}

void TouchControls::SetSize(TouchControl c, float size) {
    layout_[c].size = size;
    customised_ = true;
    Place();
}

void TouchControls::SetOpacity(TouchControl c, float opacity) {
    layout_[c].opacity = opacity;
    customised_ = true;
    Place();
}

void TouchControls::SetMode(Mode m) {
    // Setting the same mode again must not release anything, or a caller that sets it each frame
    // would cut every touch short.
    if (m == mode_) return;
    ReleaseAll();
    mode_ = m;
}

// Buttons are tested before zones because they lie on top of them: a touch on Jump would otherwise
// count as a look. Where hit circles overlap, the first in VirtualButton order wins.
std::optional<TouchControl> TouchControls::ControlAt(Vec2 p) const {
    for (int i = 0; i < kButtonCount; ++i) {
        const Box& a = areas_[static_cast<size_t>(kControlOf[i])];
        if (Shows(static_cast<VirtualButton>(i)) && Circle{a.centre, a.size.x / 2 * kHitSlop}.Contains(p))
            return kControlOf[i];
    }
    if (mode_ == Mode::PauseOnly) return std::nullopt;
    for (TouchControl z : {TouchControl::Stick, TouchControl::Look})
        if (AreaOf(z).Contains(p)) return z;
    return std::nullopt;
}

bool TouchControls::Press(int finger, Vec2 pos) {
    // Refusing an id that is already held keeps each id in fingers_ at most once, which FindFinger
    // and Release rely on.
    if (mode_ == Mode::Hidden || FindFinger(finger)) return false;
    const auto hit = ControlAt(pos);
    if (mode_ == Mode::Edit) {
        // One control is dragged at a time; other fingers are taken but do nothing.
        const bool dragging = std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.role == Role::Drag; });
        if (hit && !dragging) {
            selected_ = hit;
            // Keeps the grip point, so the control does not jump to the finger: landing 10 pixels
            // left of the centre stores +10, and Move adds it back.
            dragOffset_ = AreaOf(*hit).centre - pos;
            fingers_.push_back({finger, Role::Drag, VirtualButton::Count, pos});
        }
        return true;
    }
    if (hit && !IsZone(*hit)) {
        // The position in kControlOf is the VirtualButton. The search cannot miss, because
        // ControlAt takes its round controls from that table.
        const auto b = static_cast<VirtualButton>(std::find(kControlOf.begin(), kControlOf.end(), *hit) - kControlOf.begin());
        fingers_.push_back({finger, Role::Button, b, pos});
        levels_[static_cast<size_t>(b)].Set(true);
        return true;
    }
    if (mode_ != Mode::Full) return false;
    // Outside both zones a finger is still ours, and does nothing.
    if (!hit) return true;

    const Role role = *hit == TouchControl::Stick ? Role::Stick : Role::Look;
    const bool roleTaken = std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.role == role; });
    // A second thumb on a zone that is already in use does nothing, but it is still ours.
    if (roleTaken) return true;
    if (role == Role::Stick) {
        // Keep the whole base in the safe area so the stick can reach its rim in every direction.
        const SafeRect safe = SafeOf(screen_, safe_);
        const float d = 2 * stickRadius_;
        // Only the base is moved inwards, not the thumb, so a touch near the edge deflects the
        // stick at once. With radius 56 and a thumb 20 pixels from the left edge, the base centre
        // is at 56 and stick() gives x = -36 / 56, about -0.64.
        stickCentre_ = {ClampCentre(pos.x, safe.origin.x, safe.size.x, d), ClampCentre(pos.y, safe.origin.y, safe.size.y, d)};
        stickPos_ = pos;
        stickActive_ = true;
    }
    fingers_.push_back({finger, role, VirtualButton::Count, pos});
    return true;
}

void TouchControls::Move(int finger, Vec2 pos) {
    for (auto& f : fingers_) {
        if (f.id != finger) continue;
        if (f.role == Role::Stick) stickPos_ = pos;
        // Adds up, since several moves may arrive between two TakeLookDelta calls. f.last must be
        // updated after this, as the step is measured from it.
        if (f.role == Role::Look) lookDelta_ += pos - f.last;
        // Select can change or clear the selection during a drag; the finger then moves the new
        // one, or nothing.
        if (f.role == Role::Drag && selected_) MoveTo(*selected_, pos + dragOffset_);
        f.last = pos;
    }
}

void TouchControls::Release(int finger) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == finger; });
    if (it == fingers_.end()) return;
    const Finger f = *it;
    // Erased before RefreshLevel, which would otherwise still count this finger as holding the
    // button.
    fingers_.erase(it);
    if (f.role == Role::Stick) stickActive_ = false;
    if (f.role == Role::Button) RefreshLevel(f.button);
}

void TouchControls::ReleaseAll() {
    fingers_.clear();
    stickActive_ = false;
    // Drops look movement not yet taken, so it cannot turn the view after a mode change.
    lookDelta_ = {};
    for (auto& l : levels_) l.Set(false);
}

bool TouchControls::Owns(int finger) const { return FindFinger(finger) != nullptr; }

const TouchControls::Finger* TouchControls::FindFinger(int id) const {
    for (auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

// Two fingers may hold the same button; it goes off only when the last one lifts.
void TouchControls::RefreshLevel(VirtualButton b) {
    const bool held = std::any_of(fingers_.begin(), fingers_.end(),
                                  [&](const Finger& f) { return f.role == Role::Button && f.button == b; });
    levels_[static_cast<size_t>(b)].Set(held);
}

Vec2 TouchControls::stick() const {
    if (!stickActive_ || stickRadius_ <= 0) return {};
    // Beyond the rim only the direction counts. With radius 56, a thumb 28 pixels above the centre
    // gives y = 0.5 after the flip, and one 112 above gives 1.
    Vec2 d = (stickPos_ - stickCentre_) / stickRadius_;
    if (d.sqrMagnitude() > 1) d = d.normalized();
    return {d.x, -d.y};
}

// Reading clears the sum, so a second reader in the same frame gets zero.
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

std::optional<Vec2> TouchControls::lookFinger() const {
    for (const auto& f : fingers_)
        if (f.role == Role::Look) return f.last;
    return std::nullopt;
}

std::vector<TouchControls::ButtonView> TouchControls::buttons() const {
    std::vector<ButtonView> out;
    // Shows is true for Cancel in every mode, so Hidden needs its own check.
    if (mode_ == Mode::Hidden) return out;
    for (int i = 0; i < kButtonCount; ++i) {
        const auto b = static_cast<VirtualButton>(i);
        if (!Shows(b)) continue;
        const TouchControl c = kControlOf[i];
        const Box& a = AreaOf(c);
        // The drawn radius leaves out kHitSlop; the touch target reaches 15% further.
        out.push_back({b, {a.centre, a.size.x / 2}, kLabels[i], levels_[i].on, layout_[c].opacity, selected_ == c});
    }
    return out;
}

std::vector<TouchControls::ZoneView> TouchControls::zones() const {
    if (mode_ != Mode::Edit) return {};
    return {{TouchControl::Stick, AreaOf(TouchControl::Stick), "Move", stickOpacity(), selected_ == TouchControl::Stick},
            {TouchControl::Look, AreaOf(TouchControl::Look), "Look", lookOpacity(), selected_ == TouchControl::Look}};
}

}  // namespace engine::input
