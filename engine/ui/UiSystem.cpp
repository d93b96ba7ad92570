/*
 * Runs a world's UI: it keeps the canvases, answers pointers, moves a keyboard and gamepad
 * selection, and draws. canvases() decides what is shown and in which order, and drawing,
 * hit-testing and navigation start from it, so a shown modal canvas shuts out the others in all
 * three. Drawing walks each canvas parents first and hit-testing runs the same walk backwards, so
 * what is painted on top is hit first. Screen rects have y growing upwards while pointers and
 * touch controls have it growing downwards, so positions are flipped on the way in.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Display.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRendererImpl.h"

namespace engine::ui {

using common::Color;
using common::Vec2;

namespace {

constexpr Vec2 kFallbackScreen{1280, 720};

// Depth-first over the active objects of a canvas, parents before children: the draw order.
void Walk(core::GameObject& go, const std::function<void(core::GameObject&)>& fn) {
    // An inactive object ends the walk for its whole subtree.
    if (!go.activeInHierarchy()) return;
    fn(go);
    for (core::Transform* child : go.transform().children()) Walk(child->gameObject(), fn);
}

Rect ScreenRectOf(const core::Component& c) {
    const auto* rt = c.GetComponent<RectTransform>();
    return rt ? rt->screenRect() : Rect{};
}

}  // namespace

UiSystem::UiSystem(core::World& world, UiOptions options) : world_(world) {
    std::string error;
    font_ = Font::Load(options.fontPath, error);
    // Without a font the UI still runs; the drawing code tests font_ before using it.
    if (!font_) world.log().Line("ui: no text: " + error);
    world.Provide<input::PointerSink>(this);
}

UiSystem::~UiSystem() {
    // Another sink may have been provided since; only this one is withdrawn. The cast gives the
    // base pointer that was registered.
    if (world_.Get<input::PointerSink>() == static_cast<input::PointerSink*>(this))
        world_.Provide<input::PointerSink>(nullptr);
}

Vec2 UiSystem::screenSize() const {
    if (auto* in = world_.Get<input::Input>()) return in->screenSize();
    // Without an input rig, the window as it is now.
    if (auto* d = world_.Get<render::Display>(); d && d->width() > 0 && d->height() > 0)
        return {static_cast<float>(d->width()), static_cast<float>(d->height())};
    return kFallbackScreen;
}

float UiSystem::dpi() const {
    if (auto* in = world_.Get<input::Input>()) return in->dpi();
    if (auto* d = world_.Get<render::Display>()) return d->dpi();
    return render::kDpiOfOneDpPerPixel;
}

render::SafeAreaInsets UiSystem::safeArea() const {
    if (auto* in = world_.Get<input::Input>()) return in->safeArea();
    if (auto* d = world_.Get<render::Display>()) return d->safeArea();
    return {};
}

Rect UiSystem::safeRect() const {
    const Vec2 screen = screenSize();
    const render::SafeAreaInsets s = safeArea();
    const Vec2 size = render::SafeAreaSize(screen, s);
    return {s.left, s.bottom, size.x, size.y};
}

void UiSystem::AddCanvas(Canvas& c) {
    // A second add changes nothing; registration order matters because it breaks ties in
    // canvases().
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void UiSystem::RemoveCanvas(Canvas& c) { std::erase(canvases_, &c); }

void UiSystem::SetModalCanvas(Canvas* canvas) { modal_ = canvas; }

Canvas* UiSystem::modalCanvas() const { return modal_.get(); }

std::vector<Canvas*> UiSystem::canvases() const {
    // A modal canvas that is hidden or is not a root canvas is passed over, and the normal list
    // applies.
    if (Canvas* m = modal_.get(); m && m->isRootCanvas() && m->shown()) return {m};
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (c->isRootCanvas() && c->shown()) out.push_back(c);
    // Camera canvases belong to the 3D frame, so every overlay draws over them.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        const bool ca = a->drawsThroughCamera(), cb = b->drawsThroughCamera();
        // True puts a first, and first is drawn lowest: a camera canvas with order 10 still lies
        // under an overlay with order 0.
        if (ca != cb) return ca;
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

// ---- hit-testing and pointers -------------------------------------------------------

std::optional<UiSystem::Hit> UiSystem::Raycast(Vec2 screenPoint) const {
    // On a screen 720 high a pointer at y = 100 from the top is at 620 from the bottom.
    const Vec2 p{screenPoint.x, screenSize().y - screenPoint.y};
    const auto shown = canvases();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        Canvas* canvas = *it;
        std::vector<core::GameObject*> order;
        // The walk only runs forwards, so its order is stored and then read from the end, topmost
        // object first.
        Walk(canvas->gameObject(), [&](core::GameObject& go) { order.push_back(&go); });
        for (auto o = order.rbegin(); o != order.rend(); ++o) {
            core::GameObject& go = **o;
            const auto& comps = go.components();
            for (auto c = comps.rbegin(); c != comps.rend(); ++c) {
                core::Component* comp = c->get();
                if (!comp->isActiveAndEnabled()) continue;
                const auto* g = dynamic_cast<Graphic*>(comp);
                // Buttons and sliders are targets even without a graphic; a graphic with
                // raycastTarget is one even without a control.
                const bool target = (g && g->raycastTarget) || dynamic_cast<Button*>(comp) || dynamic_cast<Slider*>(comp);
                if (!target || !ScreenRectOf(*comp).Contains(p)) continue;
                // The pointer belongs to the nearest enabled button or slider at or above the target.
                Hit hit{comp};
                for (core::Transform* t = &go.transform(); t; t = t->parent()) {
                    auto* b = t->gameObject().GetComponent<Button>();
                    auto* s = t->gameObject().GetComponent<Slider>();
                    // On an object with both enabled, the button wins.
                    if (b && b->isActiveAndEnabled()) hit.button = b;
                    else if (s && s->isActiveAndEnabled()) hit.slider = s;
                    // The climb ends at the canvas object itself, after testing it, so parents
                    // above the canvas are not considered.
                    if (hit.button || hit.slider || t == &canvas->transform()) break;
                }
                // A hit without button or slider is still a hit: a plain panel keeps the pointer
                // from what lies beneath it.
                return hit;
            }
        }
    }
    return std::nullopt;
}

namespace {
// Screen pixels divided by the canvas scale give canvas units; at scale 2, (300, 100) becomes
// (150, 50). A slider without a canvas is taken as scale 1.
Vec2 CanvasPoint(const Slider& s, Vec2 screenUp) {
    const auto* rt = s.GetComponent<RectTransform>();
    const Canvas* c = rt ? rt->canvas() : nullptr;
    return screenUp / (c ? c->scale() : 1.0f);
}
}  // namespace

bool UiSystem::PointerDown(int id, Vec2 position) {
    selected_ = nullptr;  // a pointer in use: no keyboard selection to show
    const auto hit = Raycast(position);
    if (!hit) return false;
    Press press{id, {}, {}};
    if (hit->button && hit->button->interactable()) {
        hit->button->SetPressed(true);
        press.button = hit->button;
    } else if (hit->slider && hit->slider->interactable()) {
        // The slider gets the pointer position at once, without waiting for a move.
        hit->slider->DragTo(CanvasPoint(*hit->slider, {position.x, screenSize().y - position.y}));
        press.slider = hit->slider;
    }
    // A press is stored only for a usable control, yet the return value is true for every hit, so
    // a disabled button still takes the pointer.
    if (press.button || press.slider) presses_.push_back(press);
    return true;
}

void UiSystem::PointerMove(int id, Vec2 position) {
    for (size_t i = 0; i < presses_.size(); ++i) {
        if (presses_[i].id != id) continue;
        // No hit test here: a slider keeps following its pointer after it has left the slider's
        // rect.
        if (Slider* s = presses_[i].slider.get(); s && s->interactable())
            s->DragTo(CanvasPoint(*s, {position.x, screenSize().y - position.y}));
        if (Button* b = presses_[i].button.get()) {
            // Pressed while the pointer stays over it; sliding back on presses it again.
            const auto hit = Raycast(position);
            b->SetPressed(hit && hit->button == b);
        }
    }
}

void UiSystem::PointerUp(int id, Vec2 position) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.id == id; });
    if (it == presses_.end()) return;
    // Copied and erased before the click, because whatever the click sets off may clear presses_,
    // as a scene unload does.
    const Press press = *it;
    presses_.erase(it);
    if (Button* b = press.button.get()) {
        const auto hit = Raycast(position);
        b->SetPressed(false);
        // A click needs the release to land on the button that was pressed, and the button to be
        // usable still.
        if (hit && hit->button == b && b->interactable()) b->Click();
    }
}

void UiSystem::OnSceneUnloading(core::World&) {
    presses_.clear();
    selected_ = nullptr;
}

// ---- keyboard and gamepad ---------------------------------------------------------

std::vector<Button*> UiSystem::navigableButtons() const {
    std::vector<Button*> out;
    for (core::Component* c : navigableControls())
        if (auto* b = dynamic_cast<Button*>(c)) out.push_back(b);
    return out;
}

std::vector<core::Component*> UiSystem::navigableControls() const {
    const auto shown = canvases();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        std::vector<core::Component*> found;
        Walk((*it)->gameObject(), [&](core::GameObject& go) {
            if (auto* b = go.GetComponent<Button>(); b && b->isActiveAndEnabled() && b->interactable()) found.push_back(b);
            else if (auto* s = go.GetComponent<Slider>(); s && s->isActiveAndEnabled() && s->interactable())
                found.push_back(s);
        });
        // A canvas without a usable button, even one with usable sliders, is passed over for the
        // next one below.
        if (std::none_of(found.begin(), found.end(), [](core::Component* c) { return dynamic_cast<Button*>(c); }))
            continue;
        // Reading order on screen (y grows upwards here).
        std::stable_sort(found.begin(), found.end(), [](const core::Component* a, const core::Component* b) {
            const Rect ra = ScreenRectOf(*a), rb = ScreenRectOf(*b);
            const float ya = ra.y + ra.height / 2, yb = rb.y + rb.height / 2;
            // Centres within a pixel in height share a row, ordered by left edge.
            if (std::abs(ya - yb) > 1) return ya > yb;
            return ra.x < rb.x;
        });
        return found;
    }
    return {};
}

Button* UiSystem::selected() const { return dynamic_cast<Button*>(selected_.get()); }

Slider* UiSystem::selectedSlider() const { return dynamic_cast<Slider*>(selected_.get()); }

// The choice is not checked here; the next Navigate drops it if the button is not among the usable
// controls.
void UiSystem::Select(Button* b) { selected_ = b; }

namespace {

Vec2 Centre(const core::Component& b) {
    const Rect r = ScreenRectOf(b);
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// The button nearest to `from` in direction `dir` (a unit step along one axis, y up):
// within 60 degrees of it, distance along the direction counting less than across it.
core::Component* NearestToward(const std::vector<core::Component*>& buttons, const core::Component& from, Vec2 dir) {
    const Vec2 origin = Centre(from);
    core::Component* best = nullptr;
    float bestScore = 0;
    for (core::Component* b : buttons) {
        if (b == &from) continue;
        const Vec2 d = Centre(*b) - origin;
        // The dot product measures distance along dir and the cross product distance across it:
        // with dir (0, -1), an offset of (30, -100) gives along 100, across 30 and score 160.
        const float along = d.x * dir.x + d.y * dir.y;
        const float across = std::abs(d.x * dir.y - d.y * dir.x);
        // 1.74 is about tan 60 degrees: at along 100, anything more than 174 across is out.
        if (along <= 0 || across > along * 1.74f) continue;
        const float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    return best;
}

// -1, 0 or +1: the axis crossed half deflection this frame.
int Crossing(float now, float before) {
    if (now > 0.5f && before <= 0.5f) return 1;
    if (now < -0.5f && before >= -0.5f) return -1;
    return 0;
}

}  // namespace

void UiSystem::OnFrameStart(core::World& world) {
    if (auto* in = world.Get<input::Input>()) Navigate(*in);
}

void UiSystem::Navigate(input::Input& in) {
    using input::KeyCode;
    using input::VirtualAxis;
    using input::VirtualButton;
    const Vec2 stick{in.GetAxisRaw(VirtualAxis::Horizontal), in.GetAxisRaw(VirtualAxis::Vertical)};
    // Stored before the cursor check, so a stick held through the unlocking of the cursor does not
    // count as a fresh press.
    const Vec2 before = std::exchange(lastStick_, stick);
    // While the game is played the keys and sticks are the player's.
    if (in.cursorLocked()) {
        selected_ = nullptr;
        return;
    }
    const auto buttons = navigableControls();
    // A control that was disabled, or is now behind a modal canvas, must not be acted on.
    if (selected_ && std::find(buttons.begin(), buttons.end(), selected_.get()) == buttons.end()) selected_ = nullptr;

    if (in.GetButtonDown(VirtualButton::Cancel))
        for (core::Component* c : buttons)
            if (auto* b = dynamic_cast<Button*>(c); b && b->isBack) {
                // The press is used up before the click, and the return keeps the rest of this
                // step from working on a list the click may have made stale.
                in.UseButtonDown(VirtualButton::Cancel);
                return b->Click();
            }
    if (buttons.empty()) return;

    const int dx = Crossing(stick.x, before.x), dy = Crossing(stick.y, before.y);
    const bool tab = in.GetKeyDown(KeyCode::Tab);
    // Left and right move a selected slider a twentieth of its range (whole numbers: at least 1).
    if (Slider* s = selectedSlider(); s && dx && !dy) {
        const float range = s->maxValue - s->minValue;
        // A whole-number range of 5 gives round(0.25) = 0, hence the floor of 1; a fractional
        // range of 1 gives 0.05.
        const float step = s->wholeNumbers ? std::max(1.0f, std::round(range / 20)) : range / 20;
        s->SetValue(s->value() + step * static_cast<float>(dx));
        return;
    }
    if (dx || dy || tab) {
        core::Component* current = selected_.get();
        if (!current) {
            // The first press only makes the selection visible, Shift+Tab included; it starts at
            // the first control in reading order.
            selected_ = buttons.front();
        } else if (tab) {
            const auto at = std::find(buttons.begin(), buttons.end(), current) - buttons.begin();
            const auto n = static_cast<std::ptrdiff_t>(buttons.size());
            const bool back = in.GetKey(KeyCode::LeftShift) || in.GetKey(KeyCode::RightShift);
            // Going back adds n - 1 so that the sum does not turn negative: with 4 controls, back
            // from 0 gives 3 % 4 = 3, and forward from 3 gives 4 % 4 = 0.
            selected_ = buttons[static_cast<size_t>((at + (back ? n - 1 : 1)) % n)];
        } else {
            // One axis at a time; a diagonal stick moves vertically (menus are columns).
            const Vec2 dir = dy ? Vec2{0, static_cast<float>(dy)} : Vec2{static_cast<float>(dx), 0};
            if (core::Component* next = NearestToward(buttons, *current, dir)) selected_ = next;
        }
        return;
    }
    if (Button* b = selected(); b && (in.GetKeyDown(KeyCode::Return) || in.GetButtonDown(VirtualButton::Jump))) {
        in.UseButtonDown(VirtualButton::Jump);
        b->Click();
    }
}

// ---- drawing ------------------------------------------------------------------------

void UiSystem::BuildDrawList(UiDrawList& out) const {
    out.Clear();
    // The touch controls lie beneath the canvases, except while their layout is edited:
    // then they are what is being worked on, over the editor's own screen.
    const auto* in = world_.Get<input::Input>();
    const bool editing = in && in->touchControls().mode() == input::TouchControls::Mode::Edit;
    if (!editing) AddTouchControls(out);
    // A picture that fills the whole safe area is a background: it runs on under the
    // cut-outs to the screen's edges.
    const Rect safe = safeRect();
    const Vec2 screen = screenSize();
    auto bled = [&](Rect r) {
        // Half a pixel of tolerance absorbs rounding. With a left inset of 40 on a 1280-wide
        // screen, a picture at x = 40.2 still counts if its other measures match too, and is drawn
        // from 0 to 1280.
        const bool fills = std::abs(r.x - safe.x) < 0.5f && std::abs(r.y - safe.y) < 0.5f &&
                           std::abs(r.width - safe.width) < 0.5f && std::abs(r.height - safe.height) < 0.5f;
        return fills ? Rect{0, 0, screen.x, screen.y} : r;
    };
    for (Canvas* canvas : canvases()) {
        const float scale = canvas->scale();
        Walk(canvas->gameObject(), [&](core::GameObject& go) {
            for (auto& c : go.components()) {
                if (!c->isActiveAndEnabled()) continue;
                if (auto* img = dynamic_cast<Image*>(c.get())) {
                    out.AddImage(*img, bled(ScreenRectOf(*img)), scale);
                } else if (auto* text = dynamic_cast<Text*>(c.get()); text && font_ && !text->text.empty()) {
                    out.AddText(text->Layout(*font_), *font_, scale, text->drawColor());
                }
            }
        });
        // The keyboard/gamepad selection: a frame just outside the button.
        if (const core::Component* b = selected_.get(); b && b->isActiveAndEnabled() && b->GetComponent<RectTransform>() &&
                                                 b->GetComponent<RectTransform>()->canvas() == canvas) {
            // The outer edge lies 6 canvas units out and the ring is 4 thick, so a gap of 2 stays
            // free; at scale 2 that is 12, 8 and 4 pixels.
            const float pad = 6 * scale, ring = 4 * scale;
            const Rect r = ScreenRectOf(*b);
            const Rect frame{r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad};
            out.AddQuad(frame, frame, {0, 0, 1, 1}, {1, 1, 1, 0.9f}, {2 * pad, ring, UiDrawList::kShape}, {}, {});
        }
    }
    if (editing) AddTouchControls(out);
}

void UiSystem::AddTouchControls(UiDrawList& out) const {
    const auto* in = world_.Get<input::Input>();
    if (!in || !in->touchControlsVisible()) return;
    const auto& tc = in->touchControls();
    const float h = screenSize().y;
    auto up = [&](Vec2 p) { return Vec2{p.x, h - p.y}; };
    const float ring = std::max(3.0f, 2.5f * tc.pixelsPerDp());
    auto faded = [](Color c, float opacity) { return Color{c.r, c.g, c.b, c.a * opacity}; };
    // Labels at about a fifth of the diameter, smaller when a long word would not fit.
    auto label = [&](std::string_view text, Rect area, float size, float room, float opacity) {
        if (!font_) return;
        auto layout = TextLayout::Build(*font_, text, size, area, TextAnchor::MiddleCenter, false);
        if (layout.bounds.width > room) {
            // Shrinks in proportion: a text 120 wide at size 40 with room for 90 is laid out again
            // at size 30.
            size *= room / layout.bounds.width;
            layout = TextLayout::Build(*font_, text, size, area, TextAnchor::MiddleCenter, false);
        }
        out.AddText(layout, *font_, 1, {1, 1, 1, 0.9f * opacity});
    };

    // The zones, while the layout is edited: a frame and a name each.
    for (const auto& z : tc.zones()) {
        const Vec2 c = up(z.area.centre);
        const Rect r{c.x - z.area.size.x / 2, c.y - z.area.size.y / 2, z.area.size.x, z.area.size.y};
        const Color frame = z.selected ? Color{1, 0.85f, 0.3f, 0.9f} : Color{1, 1, 1, 0.5f};
        out.AddQuad(r, r, {0, 0, 1, 1}, faded(frame, z.opacity), {12 * tc.pixelsPerDp(), ring, UiDrawList::kShape}, {},
                    {});
        label(z.label, r, 28 * tc.pixelsPerDp(), r.width * 0.8f, z.opacity);
    }
    if (auto base = tc.stickBase()) {
        const float o = tc.stickOpacity();
        const Vec2 c = up(base->centre);
        out.AddCircle(c, base->radius, 0, {1, 1, 1, 0.12f * o});
        out.AddCircle(c, base->radius, ring, {1, 1, 1, 0.5f * o});
        Vec2 d = up(tc.stickThumb()) - c;
        // The thumb stays on the base: with radius 100, a finger 150 away is drawn 100 away in the
        // same direction.
        if (d.magnitude() > base->radius) d = d.normalized() * base->radius;
        out.AddCircle(c + d, base->radius * 0.45f, 0, {1, 1, 1, 0.5f * o});
    }
    if (auto look = tc.lookFinger()) out.AddCircle(up(*look), 20 * tc.pixelsPerDp(), ring, {1, 1, 1, 0.35f * tc.lookOpacity()});
    for (const auto& b : tc.buttons()) {
        const Vec2 c = up(b.area.centre);
        const float r = b.area.radius;
        out.AddCircle(c, r, 0, faded(b.pressed ? Color{1, 1, 1, 0.45f} : Color{0, 0, 0, 0.25f}, b.opacity));
        // The ring of a selected button is not faded, so it stays visible on a button set nearly
        // transparent.
        out.AddCircle(c, r, ring, b.selected ? Color{1, 0.85f, 0.3f, 0.95f} : faded({1, 1, 1, 0.7f}, b.opacity));
        // For radius 100 the text size is 44 and the room 150, three quarters of the diameter.
        label(b.label, {c.x - r, c.y - r, 2 * r, 2 * r}, 0.44f * r, 1.5f * r, b.opacity);
    }
}

void UiSystem::OnRender(core::World& world) {
    // The UI draws into the display's surface, while there is one.
    const auto* display = world.Get<render::Display>();
    // One failed build sets glFailed_, so the error is logged once and the build is not tried
    // again each frame.
    if (glFailed_ || !display || !display->surfaceReady()) return;
    if (!renderer_ || !renderer_->MatchesCurrentContext()) {
        // After a context change the old renderer's destructor finds a foreign context and deletes
        // nothing.
        renderer_.reset();
        std::string error;
        renderer_ = UiRenderer::Create(error);
        if (!renderer_) {
            world.log().Line("ui: cannot draw the UI: " + error);
            glFailed_ = true;
            return;
        }
    }
    // drawList_ is a member, so its vectors keep their capacity from frame to frame.
    BuildDrawList(drawList_);
    renderer_->Draw(drawList_, screenSize());
}

void UiSystem::OnAppLifecycle(core::World& world, core::AppLifecycle what) {
    // Resetting now lets the renderer's destructor really delete its objects; the next OnRender
    // with a ready surface makes a new one.
    if (what == core::AppLifecycle::EnterBackground) {
        // The context is still current here.
        renderer_.reset();
        presses_.clear();
    }
    if (what == core::AppLifecycle::LowMemory && renderer_)
        world.log().Line("ui: low memory: dropped what the last frame did not draw (textures " +
                         std::to_string(renderer_->DropUnusedTextures()) + ")");
}

}  // namespace engine::ui
