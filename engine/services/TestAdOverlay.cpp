/*
 * Builds the test adverts out of ordinary UI objects. FullScreen, Strip and Banner each create a
 * root with its own canvas, hang panels and labels below it through the small helpers, and return
 * the root, so destroying that one object is how a caller takes the advert down. Status later
 * finds the countdown label again by its path of object names, which ties it to the names
 * FullScreen uses.
 */
#include "engine/services/TestAdOverlay.h"

#include <iterator>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::services {

namespace {

using common::Color;
using common::Vec2;

// Above every canvas of the game's scenes.
constexpr int kFullScreenOrder = 1000;
// Below kFullScreenOrder, so a full-screen advert covers the strips too.
constexpr int kStripOrder = 900;
// The marking of every test advert: a yellow frame and label nobody can mistake.
constexpr Color kMarking{0.98f, 0.8f, 0.1f, 1};
constexpr Color kPanel{0.1f, 0.1f, 0.13f, 1};

// The root is kept across scene loads, so it stays until someone destroys it explicitly.
core::GameObject& Root(core::World& world, const std::string& name, int order) {
    auto& root = world.CreateObject(name);
    world.DontDestroyOnLoad(root);
    root.AddComponent<ui::Canvas>().sortingOrder = order;
    return root;
}

// With equal anchors `size` is the real size; where the anchors are apart it is added to the
// parent's extent. The title, for example, spans its 804-wide parent with a width of -40 and comes
// out 764 wide. Positions count upwards, so offsets down from a top edge are negative.
ui::RectTransform& Place(core::GameObject& go, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    auto& rt = go.AddComponent<ui::RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

core::GameObject& Child(core::World& world, core::GameObject& parent, const std::string& name) {
    return world.CreateObject(name, &parent.transform());
}

// A child that fills its parent less `inset` on every side.
core::GameObject& Fill(core::World& world, core::GameObject& parent, const std::string& name, float inset = 0) {
    auto& go = Child(world, parent, name);
    // The inset is taken off both sides, hence twice: an inset of 4 in a 320 x 50 frame leaves 312
    // x 42, centred.
    Place(go, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-2 * inset, -2 * inset});
    return go;
}

ui::Text& Label(core::GameObject& go, const std::string& text, int size, Color color, ui::TextAnchor align) {
    auto& t = go.AddComponent<ui::Text>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.alignment = align;
    return t;
}

// A marked panel: yellow frame, dark inside, "TEST ADVERT" and `text`.
void MarkedPanel(core::World& world, core::GameObject& frame, const std::string& text, int size) {
    // The frame's own image is the border: the inner panel covers all but the 4 units left at each
    // edge.
    frame.AddComponent<ui::Image>().color = kMarking;
    auto& inner = Fill(world, frame, "Inside", 4);
    inner.AddComponent<ui::Image>().color = kPanel;
    Label(Fill(world, inner, "Label", 6), text, size, kMarking, ui::TextAnchor::MiddleCenter);
}

}  // namespace

core::GameObject& TestAdOverlay::FullScreen(core::World& world, const std::string& title, const std::string& detail,
                                            Action action) {
    auto& root = Root(world, "Test advert", kFullScreenOrder);
    // The backdrop takes every touch: nothing reaches the game while the advert shows.
    auto& backdrop = Fill(world, root, "Backdrop");
    backdrop.AddComponent<ui::Image>().color = {0.03f, 0.03f, 0.05f, 0.94f};

    auto& frame = Child(world, backdrop, "Frame");
    Place(frame, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {820, 440});
    frame.AddComponent<ui::Image>().color = kMarking;
    auto& inner = Fill(world, frame, "Inside", 8);
    inner.AddComponent<ui::Image>().color = kPanel;
    auto& badge = Child(world, inner, "Badge");
    Place(badge, {0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {0, 80});
    Label(badge, "TEST ADVERT", 64, kMarking, ui::TextAnchor::MiddleCenter);
    auto& what = Child(world, inner, "Title");
    Place(what, {0, 1}, {1, 1}, {0.5f, 1}, {0, -120}, {-40, 50});
    Label(what, title, 34, Color::white(), ui::TextAnchor::MiddleCenter);
    auto& info = Child(world, inner, "Detail");
    Place(info, {0, 1}, {1, 1}, {0.5f, 1}, {0, -180}, {-40, 80});
    Label(info, detail + "\nNothing is sent off this device.", 22, {0.75f, 0.75f, 0.78f, 1}, ui::TextAnchor::UpperCenter);
    auto& status = Child(world, inner, "Status");
    Place(status, {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-40, 60});
    Label(status, "", 38, Color::white(), ui::TextAnchor::MiddleCenter);

    // Finger-sized, in the top-right corner as on a real advert.
    auto& button = Child(world, backdrop, action.label);
    Place(button, {1, 1}, {1, 1}, {1, 1}, {-24, -24}, {220, 96});
    button.AddComponent<ui::Image>().color = {0.85f, 0.85f, 0.88f, 1};
    // Only the callback is moved out; action.label is still needed for the text below.
    button.AddComponent<ui::Button>().AddListener(std::move(action.pressed));
    Label(Fill(world, button, "Label"), action.label, 36, {0.1f, 0.1f, 0.12f, 1}, ui::TextAnchor::MiddleCenter);
    return root;
}

// The path must match the object names given in FullScreen. If one is renamed there, this returns
// null and the countdown is no longer written.
ui::Text* TestAdOverlay::Status(core::GameObject& overlay) {
    core::Transform* status = overlay.transform().Find("Backdrop/Frame/Inside/Status");
    return status ? status->gameObject().GetComponent<ui::Text>() : nullptr;
}

core::GameObject& TestAdOverlay::Strip(core::World& world, const std::string& label, Vec2 topLeft, Vec2 size) {
    auto& root = Root(world, "Test advert strip", kStripOrder);
    auto& frame = Child(world, root, "Frame");
    // Callers measure y downwards from the top, while the canvas counts upwards, so y changes
    // sign: {10, 20} becomes {10, -20}.
    Place(frame, {0, 1}, {0, 1}, {0, 1}, {topLeft.x, -topLeft.y}, size);
    MarkedPanel(world, frame, "TEST ADVERT\n" + label, 16);
    return root;
}

core::GameObject& TestAdOverlay::Banner(core::World& world, const std::string& label, BannerPosition position) {
    // In the order of BannerPosition: top, bottom, the four corners, the centre.
    static constexpr Vec2 kAnchors[] = {{0.5f, 1}, {0.5f, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 0}, {0.5f, 0.5f}};
    const auto index = static_cast<size_t>(position);
    // A value outside the table falls back to the first entry, the top.
    const Vec2 anchor = kAnchors[index < std::size(kAnchors) ? index : 0];
    auto& root = Root(world, "Test advert banner", kStripOrder);
    auto& frame = Child(world, root, "Frame");
    // The anchor doubles as the pivot, which keeps the strip flush with the edge and fully inside:
    // for TopRight, {1, 1} puts its own top-right corner on the canvas's.
    Place(frame, anchor, anchor, anchor, {}, {320, 50});
    MarkedPanel(world, frame, "TEST ADVERT  " + label, 16);
    return root;
}

}  // namespace engine::services
