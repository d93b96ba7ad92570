#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <functional>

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
    if (!font_) world.log().Line("ui: no text: " + error);
    world.Provide<input::PointerSink>(this);
}

UiSystem::~UiSystem() {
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

void UiSystem::AddCanvas(Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void UiSystem::RemoveCanvas(Canvas& c) { std::erase(canvases_, &c); }

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (c->isRootCanvas() && c->shown()) out.push_back(c);
    // Camera canvases belong to the 3D frame, so every overlay draws over them.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        const bool ca = a->drawsThroughCamera(), cb = b->drawsThroughCamera();
        if (ca != cb) return ca;
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

// ---- hit-testing and pointers -------------------------------------------------------

std::optional<UiSystem::Hit> UiSystem::Raycast(Vec2 screenPoint) const {
    const Vec2 p{screenPoint.x, screenSize().y - screenPoint.y};
    const auto shown = canvases();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        Canvas* canvas = *it;
        std::vector<core::GameObject*> order;
        Walk(canvas->gameObject(), [&](core::GameObject& go) { order.push_back(&go); });
        for (auto o = order.rbegin(); o != order.rend(); ++o) {
            core::GameObject& go = **o;
            const auto& comps = go.components();
            for (auto c = comps.rbegin(); c != comps.rend(); ++c) {
                core::Component* comp = c->get();
                if (!comp->isActiveAndEnabled()) continue;
                const auto* g = dynamic_cast<Graphic*>(comp);
                const bool target = (g && g->raycastTarget) || dynamic_cast<Button*>(comp) || dynamic_cast<Slider*>(comp);
                if (!target || !ScreenRectOf(*comp).Contains(p)) continue;
                // The pointer belongs to the nearest enabled button or slider at or above the target.
                Hit hit{comp};
                for (core::Transform* t = &go.transform(); t; t = t->parent()) {
                    auto* b = t->gameObject().GetComponent<Button>();
                    auto* s = t->gameObject().GetComponent<Slider>();
                    if (b && b->isActiveAndEnabled()) hit.button = b;
                    else if (s && s->isActiveAndEnabled()) hit.slider = s;
                    if (hit.button || hit.slider || t == &canvas->transform()) break;
                }
                return hit;
            }
        }
    }
    return std::nullopt;
}

namespace {
Vec2 CanvasPoint(const Slider& s, Vec2 screenUp) {
    const auto* rt = s.GetComponent<RectTransform>();
    const Canvas* c = rt ? rt->canvas() : nullptr;
    return screenUp / (c ? c->scale() : 1.0f);
}
}  // namespace

bool UiSystem::PointerDown(int id, Vec2 position) {
    const auto hit = Raycast(position);
    if (!hit) return false;
    Press press{id, {}, {}};
    if (hit->button && hit->button->interactable()) {
        hit->button->SetPressed(true);
        press.button = hit->button;
    } else if (hit->slider && hit->slider->interactable()) {
        hit->slider->DragTo(CanvasPoint(*hit->slider, {position.x, screenSize().y - position.y}));
        press.slider = hit->slider;
    }
    if (press.button || press.slider) presses_.push_back(press);
    return true;
}

void UiSystem::PointerMove(int id, Vec2 position) {
    for (size_t i = 0; i < presses_.size(); ++i) {
        if (presses_[i].id != id) continue;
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
    const Press press = *it;
    presses_.erase(it);
    if (Button* b = press.button.get()) {
        const auto hit = Raycast(position);
        b->SetPressed(false);
        if (hit && hit->button == b && b->interactable()) b->Click();
    }
}

void UiSystem::OnSceneUnloading(core::World&) { presses_.clear(); }

// ---- drawing ------------------------------------------------------------------------

void UiSystem::BuildDrawList(UiDrawList& out) const {
    out.Clear();
    AddTouchControls(out);
    for (Canvas* canvas : canvases()) {
        const float scale = canvas->scale();
        Walk(canvas->gameObject(), [&](core::GameObject& go) {
            for (auto& c : go.components()) {
                if (!c->isActiveAndEnabled()) continue;
                if (auto* img = dynamic_cast<Image*>(c.get())) {
                    out.AddImage(*img, ScreenRectOf(*img), scale);
                } else if (auto* text = dynamic_cast<Text*>(c.get()); text && font_ && !text->text.empty()) {
                    out.AddText(text->Layout(*font_), *font_, scale, text->drawColor());
                }
            }
        });
    }
}

void UiSystem::AddTouchControls(UiDrawList& out) const {
    const auto* in = world_.Get<input::Input>();
    if (!in || !in->touchControlsVisible()) return;
    const auto& tc = in->touchControls();
    const float h = screenSize().y;
    auto up = [&](Vec2 p) { return Vec2{p.x, h - p.y}; };
    const float ring = std::max(2.0f, tc.buttonDiameter() * 0.04f);

    if (auto base = tc.stickBase()) {
        const Vec2 c = up(base->centre);
        out.AddCircle(c, base->radius, 0, {1, 1, 1, 0.12f});
        out.AddCircle(c, base->radius, ring, {1, 1, 1, 0.5f});
        Vec2 d = up(tc.stickThumb()) - c;
        if (d.magnitude() > base->radius) d = d.normalized() * base->radius;
        out.AddCircle(c + d, base->radius * 0.45f, 0, {1, 1, 1, 0.5f});
    }
    for (const auto& b : tc.buttons()) {
        const Vec2 c = up(b.area.centre);
        const float r = b.area.radius;
        out.AddCircle(c, r, 0, b.pressed ? Color{1, 1, 1, 0.45f} : Color{0, 0, 0, 0.25f});
        out.AddCircle(c, r, ring, {1, 1, 1, 0.7f});
        if (font_) {
            // Labels at about a fifth of the diameter, smaller when a long word would touch the rim.
            const Rect area{c.x - r, c.y - r, 2 * r, 2 * r};
            float size = tc.buttonDiameter() * 0.22f;
            auto label = TextLayout::Build(*font_, b.label, size, area, TextAnchor::MiddleCenter, false);
            if (const float room = 1.5f * r; label.bounds.width > room) {
                size *= room / label.bounds.width;
                label = TextLayout::Build(*font_, b.label, size, area, TextAnchor::MiddleCenter, false);
            }
            out.AddText(label, *font_, 1, {1, 1, 1, 0.9f});
        }
    }
}

void UiSystem::OnRender(core::World& world) {
    // The UI draws into the display's surface, while there is one.
    const auto* display = world.Get<render::Display>();
    if (glFailed_ || !display || !display->surfaceReady()) return;
    if (!renderer_ || !renderer_->MatchesCurrentContext()) {
        renderer_.reset();
        std::string error;
        renderer_ = UiRenderer::Create(error);
        if (!renderer_) {
            world.log().Line("ui: cannot draw the UI: " + error);
            glFailed_ = true;
            return;
        }
    }
    BuildDrawList(drawList_);
    renderer_->Draw(drawList_, screenSize());
}

}  // namespace engine::ui
