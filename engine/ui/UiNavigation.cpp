/*
 * Moves a selection among buttons and sliders by axis and key presses. Panels join and leave the
 * navigator's list as they are enabled and disabled; each Step takes the active panel added last,
 * gathers its usable controls, drops a selection that is no longer among them, and then applies at
 * most one action: select, adjust, move or click. Select keeps the visible frame in line with the
 * selection.
 */
#include "engine/ui/UiNavigation.h"

#include <cmath>
#include <limits>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/FieldCodecs.h"

namespace engine::ui {

namespace {

constexpr float kPress = 0.5f;  // axis deflection that counts as a press
constexpr int kSliderSteps = 20;

// -1, 0 or +1: the axis crossed into a direction this frame.
int Edge(float now, float& last) {
    // A held axis fires once: 0.2 to 0.8 gives 1, and staying at 0.8 gives 0 until it has dropped
    // to 0.5 or below.
    const int dir = now > kPress && last <= kPress ? 1 : now < -kPress && last >= -kPress ? -1 : 0;
    last = now;
    return dir;
}

common::Vec2 Centre(const core::Component& c) {
    const auto* rt = c.GetComponent<RectTransform>();
    return rt ? rt->screenRect().center() : common::Vec2{};
}

// The usable controls below `panel`, in hierarchy order.
std::vector<core::Component*> Controls(core::World& world, const UiNavigation& panel) {
    std::vector<core::Component*> out;
    const core::Transform& root = panel.transform();
    for (const auto& o : world.objects()) {
        // The panel's own object counts as well as its descendants.
        if (!o->activeInHierarchy() || (&o->transform() != &root && !o->transform().IsChildOf(root))) continue;
        // An object with both a usable button and a usable slider is listed once, as the button.
        if (auto* b = o->GetComponent<Button>(); b && b->enabled() && b->interactable()) out.push_back(b);
        else if (auto* s = o->GetComponent<Slider>(); s && s->enabled() && s->interactable()) out.push_back(s);
    }
    return out;
}

constexpr float kFrameWidth = 5;  // canvas units

// A frame of four bars just outside the control's rect, drawn over it, that takes no
// pointer: the mark of the selection.
core::GameObject& MakeFrame(core::World& world, core::Component& control, common::Color color) {
    // As a child of the control the frame stretches with it through its 0 to 1 anchors.
    auto& frame = world.CreateObject("Selection", &control.transform());
    auto& rt = frame.AddComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {2 * kFrameWidth, 2 * kFrameWidth};
    struct Bar {
        common::Vec2 anchorMin, anchorMax, size;
    };
    const Bar bars[] = {{{0, 1}, {1, 1}, {0, kFrameWidth}},
                        {{0, 0}, {1, 0}, {0, kFrameWidth}},
                        {{0, 0}, {0, 1}, {kFrameWidth, 0}},
                        {{1, 0}, {1, 1}, {kFrameWidth, 0}}};
    for (const Bar& b : bars) {
        auto& bar = world.CreateObject("Bar", &frame.transform());
        auto& brt = bar.AddComponent<RectTransform>();
        brt.anchorMin = b.anchorMin;
        brt.anchorMax = b.anchorMax;
        // Where both anchors share a coordinate the pivot takes it too, so the bar's thickness
        // lies inside the frame: the top bar gets pivot (0.5, 1) and reaches 5 units down from the
        // upper edge.
        brt.pivot = {b.anchorMin.x == b.anchorMax.x ? b.anchorMin.x : 0.5f,
                     b.anchorMin.y == b.anchorMax.y ? b.anchorMin.y : 0.5f};
        brt.sizeDelta = b.size;
        auto& image = bar.AddComponent<Image>();
        image.color = color;
        image.raycastTarget = false;
    }
    return frame;
}

}  // namespace

void UiNavigation::OnEnable() {
    if (auto* ui = world().Get<UiSystem>()) ui->navigator().Add(*this);
}

void UiNavigation::OnDisable() {
    if (auto* ui = world().Get<UiSystem>()) ui->navigator().Remove(*this);
}

void UiNavigator::Add(UiNavigation& panel) {
    // Removing first avoids a duplicate and moves a panel shown again to the end, where it leads.
    Remove(panel);
    panels_.emplace_back(&panel);
}

void UiNavigator::Remove(UiNavigation& panel) {
    std::erase_if(panels_, [&](const core::Ref<UiNavigation>& p) { return !p || p == &panel; });
}

void UiNavigator::Select(core::World& world, core::Component* control, const UiNavigation* panel) {
    // An unchanged selection keeps its frame instead of having it rebuilt.
    if (control == selected_.get()) return;
    if (frame_) world.DestroyImmediate(*frame_);
    frame_ = nullptr;
    selected_ = control;
    if (control && panel) frame_ = &MakeFrame(world, *control, panel->selectedColor);
}

void UiNavigator::Step(core::World& world) {
    // Must come before the search below, which dereferences each entry.
    std::erase_if(panels_, [](const core::Ref<UiNavigation>& p) { return !p; });
    auto* input = world.Get<input::Input>();
    UiNavigation* panel = nullptr;
    for (auto it = panels_.rbegin(); it != panels_.rend() && !panel; ++it)
        if ((*it)->gameObject().activeInHierarchy()) panel = it->get();
    if (!panel || !input) {
        Select(world, nullptr, nullptr);
        return;
    }
    // Both axes are read before any of the returns below, so the stored positions stay current
    // while a panel leads.
    const int dx = Edge(input->GetAxisRaw("Horizontal"), lastX_);
    const int dy = Edge(input->GetAxisRaw("Vertical"), lastY_);
    const bool submit = input->GetKeyDown(input::KeyCode::Return) || input->GetButtonDown("Jump");
    const auto controls = Controls(world, *panel);
    if (std::find(controls.begin(), controls.end(), selected_.get()) == controls.end()) Select(world, nullptr, panel);
    if (!dx && !dy && !submit) return;
    if (controls.empty()) return;

    core::Component* current = selected_.get();
    if (!current) {
        // The first press only shows where the selection starts: top row, then left.
        core::Component* first = controls.front();
        for (core::Component* c : controls) {
            const common::Vec2 p = Centre(*c), f = Centre(*first);
            // Centres up to one pixel apart in height count as the same row.
            if (p.y > f.y + 1 || (std::abs(p.y - f.y) <= 1 && p.x < f.x)) first = c;
        }
        Select(world, first, panel);
        return;
    }
    if (auto* s = dynamic_cast<Slider*>(current); s && dx) {
        // A whole-number range of 5 gives round(0.25) = 0, raised to 1 so that the slider still
        // moves; a range of 100 gives 5.
        const float step = s->wholeNumbers ? std::max(1.0f, std::round((s->maxValue - s->minValue) / kSliderSteps))
                                           : (s->maxValue - s->minValue) / kSliderSteps;
        s->SetValue(s->value() + static_cast<float>(dx) * step);
        return;
    }
    if (dx || dy) {
        // The nearest control that lies that way; straying off the axis counts double.
        const common::Vec2 from = Centre(*current);
        core::Component* best = nullptr;
        float bestScore = std::numeric_limits<float>::max();
        for (core::Component* c : controls) {
            if (c == current) continue;
            const common::Vec2 d = Centre(*c) - from;
            const float along = dx ? d.x * static_cast<float>(dx) : d.y * static_cast<float>(dy);
            const float across = dx ? std::abs(d.y) : std::abs(d.x);
            if (along <= 1) continue;
            // A control 100 pixels straight ahead scores 100; one 60 ahead and 30 aside scores 120
            // and loses.
            const float score = along + 2 * across;
            if (score < bestScore) {
                bestScore = score;
                best = c;
            }
        }
        // With nothing that way the selection stays; it does not wrap round.
        if (best) Select(world, best, panel);
        return;
    }
    // Reached by a submit without a direction; on a slider it does nothing.
    if (auto* b = dynamic_cast<Button*>(current)) b->Click();
}

KINETIC_TYPE(UiNavigation, engine::core::Component) { t.field("selectedColor", &UiNavigation::selectedColor); }

}  // namespace engine::ui
