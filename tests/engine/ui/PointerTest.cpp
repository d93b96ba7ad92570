/*
 * Feeds scripted touches to a loaded scene, steps the world frame by frame, and checks the calls
 * recorded by the probe along with the state of the widgets. Touches and raycasts use screen
 * pixels with y down, while the scene's layout has y up, so positions are flipped against the
 * height of 720. Script lines are keyed by frame number and the first step of a world is frame 0,
 * so the number of steps run decides which touches have happened at each check. A few tests skip
 * the script and call the widgets or the raycast directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/TouchControls.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiProbe.h"

using common::Vec2;
using engine::ui::Button;
using engine::ui::Slider;
using uitest::UiWorld;

namespace {

// On the 1280 x 720 reference screen (canvas scale 1): a button over x 100..300,
// y 100..200 (y up), i.e. screen rows 520..620; a slider track over x 400..600.
const char* kScene = R"([
  { "name": "Probe", "id": "probe", "components": [{ "type": "UiProbe" }] },
  { "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
    { "name": "Button", "components": [
      { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [100, 100], "sizeDelta": [200, 100] },
      { "type": "Image", "sprite": "sprite:rounded" },
      { "type": "Button", "onClick": [{ "target": "#probe", "op": "Hit", "arg": 7 }] }],
      "children": [{ "name": "Label", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        { "type": "Text", "text": "Play" }] }] },
    { "name": "Slider", "id": "slider", "components": [
      { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [400, 100], "sizeDelta": [200, 40] },
      { "type": "Slider", "minValue": 0, "maxValue": 10, "fillRect": "#fill", "handleRect": "#handle",
        "onValueChanged": [{ "target": "#probe", "op": "Level" }] }],
      "children": [
        { "name": "Background", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] }, { "type": "Image" }] },
        { "name": "Fill Area", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] }],
          "children": [{ "name": "Fill", "id": "fill", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [0, 0] }, { "type": "Image" }] }] },
        { "name": "Handle Area", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] }],
          "children": [{ "name": "Handle", "id": "handle", "components": [
            { "type": "RectTransform", "sizeDelta": [20, 0], "anchorMin": [0, 0], "anchorMax": [0, 1] },
            { "type": "Image", "sprite": "sprite:circle" }] }] } ] } ] } ])";

// Middle of x 100..300 and of rows 520..620; in canvas units the height is 150, and 720 - 150 =
// 570.
constexpr Vec2 kButtonCentre{200, 570};

// One script line, such as "2 touch down 200.000000 570.000000 0". The closing newline lets calls
// be joined with +, and the finger number keeps simultaneous touches apart.
std::string Touch(int frame, const char* phase, Vec2 p, int finger = 0) {
    return std::to_string(frame) + " touch " + phase + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
           std::to_string(finger) + "\n";
}

}  // namespace

TEST(UiPointer, ATapOnABoundButtonCallsItsOperationOnceOnRelease) {
    struct Case {
        const char* name;
        bool interactable;
        // The press is at the button's centre in every case; the move and the release go here.
        // (240, 600) is still inside the button, (700, 300) is not.
        Vec2 releaseAt;
        int calls;
    };
    const Case cases[] = {
        {"tap", true, kButtonCentre, 1},
        {"tap on the label", true, kButtonCentre + Vec2{40, 30}, 1},
        {"not interactable", false, kButtonCentre, 0},
        {"dragged off before release", true, {700, 300}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld w;
        w.Load(kScene);
        Button* b = w.world->FindObjectOfType<Button>();
        b->SetInteractable(c.interactable);
        w.Script(Touch(2, "down", kButtonCentre) + Touch(4, "move", c.releaseAt) + Touch(5, "up", c.releaseAt));
        // Runs frames 0 to 3: the finger is down since frame 2, but the move comes at frame 4.
        // That is why the button counts as pressed even in the case that is later dragged off.
        w.world->Run(4, 0.02f);
        EXPECT_TRUE(w.probe().calls.empty());  // nothing before the release
        EXPECT_EQ(b->pressed(), c.interactable);
        w.world->Run(4, 0.02f);
        EXPECT_EQ(w.probe().calls.size(), static_cast<size_t>(c.calls));
        if (c.calls) {
            EXPECT_EQ(w.probe().calls[0], "Hit 7");
        }
        // The press ends with the touch, whether or not it led to a click.
        EXPECT_FALSE(b->pressed());
    }
}

TEST(UiPointer, ButtonStatesTintTheTargetGraphic) {
    UiWorld w;
    w.Load(kScene);
    Button* b = w.world->FindObjectOfType<Button>();
    auto* img = b->GetComponent<engine::ui::Image>();
    EXPECT_EQ(img->drawColor(), b->normalColor);
    b->SetPressed(true);
    EXPECT_EQ(img->drawColor(), b->pressedColor);
    // Disabling while still pressed checks two things: the disabled colour wins over the pressed
    // one, and the press is dropped.
    b->SetInteractable(false);
    EXPECT_EQ(img->drawColor(), b->disabledColor);
    EXPECT_FALSE(b->pressed());
}

TEST(UiPointer, DraggingASliderCallsItsOperationWithEachNewValue) {
    UiWorld w;
    w.Load(kScene);
    Slider* s = w.world->FindObjectOfType<Slider>();
    // Track x 400..600: 25 % -> 2.5, 75 % -> 7.5, beyond the end -> 10.
    w.Script(Touch(1, "down", {450, 600}) + Touch(2, "move", {550, 640}) + Touch(3, "move", {550, 640}) +
             Touch(4, "move", {900, 600}) + Touch(5, "up", {900, 600}) + Touch(6, "down", {100, 100}) +
             Touch(7, "move", {500, 100}));
    // Three calls come from seven touches. The repeated move at frame 3 changes nothing, and row
    // 640 is below the track (rows 580..620) yet the drag holds on. The second press starts away
    // from the slider, so moving over it at frame 7 has no effect.
    w.world->Run(8, 0.02f);
    EXPECT_EQ(w.probe().calls, (std::vector<std::string>{"Level 2.500000", "Level 7.500000", "Level 10.000000"}));
    EXPECT_FLOAT_EQ(s->value(), 10);
    // The value drives the fill's and the handle's anchors.
    auto* fill = w.world->Find("Canvas/Slider/Fill Area/Fill")->GetComponent<engine::ui::RectTransform>();
    auto* handle = w.world->Find("Canvas/Slider/Handle Area/Handle")->GetComponent<engine::ui::RectTransform>();
    // The value 10 of 0..10 is 1 when normalised, which puts the fill's right edge and the handle
    // at the end of the track.
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1);
    EXPECT_FLOAT_EQ(handle->anchorMin.x, 1);
    s->wholeNumbers = true;
    // 0.33 of 0..10 is 3.3, rounded to 3. The fill follows the rounded value: 0.3 of the 200-unit
    // track is 60.
    s->SetNormalizedValue(0.33f);
    EXPECT_FLOAT_EQ(s->value(), 3);
    EXPECT_FLOAT_EQ(fill->rect().width, 60);
}

// The UI and the touch controls share hit-testing, UI first: a finger that lands on a
// UI button (here one placed right over the touch Fire button) neither fires nor looks.
TEST(UiPointer, AFingerOnTheUiDoesNotAlsoFireOrLook) {
    UiWorld w;
    w.Load(kScene);
    w.input->SetCursorLocked(true);
    // This step uses up frame 0, so the loop below starts counting at 1.
    w.world->Step(0.02f);
    Vec2 fire;
    for (const auto& v : w.input->touchControls().buttons())
        if (v.button == engine::input::VirtualButton::Fire1) fire = v.area.centre;
    // Move the UI button over the Fire button (y up in the canvas).
    auto* rt = w.world->Find("Canvas/Button")->GetComponent<engine::ui::RectTransform>();
    // The pivot is the bottom-left corner, so half of the 200 x 100 size is taken off to centre
    // the button. With fire at (1100, 600) the position is (1000, 70) and the centre (1100, 120),
    // which is row 600 on screen.
    rt->anchoredPosition = {fire.x - 100, 720 - fire.y - 50};

    // A drag of 60 px stays within the button's half width of 100, so it would turn the view if it
    // leaked through, yet still ends as a click. The second finger lands at frame 6 and moves at
    // frame 7, after the loop.
    w.Script(Touch(2, "down", fire) + Touch(3, "move", fire + Vec2{-60, 0}) + Touch(4, "move", fire) +
             Touch(5, "up", fire) + Touch(6, "down", {900, 200}, 1) + Touch(7, "move", {972, 200}, 1));
    bool fired = false;
    float looked = 0;
    for (int frame = 1; frame <= 6; ++frame) {
        w.world->Step(0.02f);
        // Collected over all frames, since a leaked press might show in just one of them.
        fired = fired || w.input->GetButton("Fire1");
        // Without the absolute value, the drag left and the drag back could cancel out to 0 and
        // hide a leak.
        looked += std::abs(w.input->GetAxis("Mouse X"));
    }
    EXPECT_FALSE(fired);
    EXPECT_EQ(looked, 0);
    EXPECT_EQ(w.probe().calls, std::vector<std::string>{"Hit 7"});
    // A finger beside the UI still looks.
    w.world->Step(0.02f);
    // The second finger's 72 px move falls in this frame, which shows that looking was possible
    // all along and the zero above means something.
    EXPECT_NEAR(w.input->GetAxis("Mouse X"), 10, 1e-4f);
}

TEST(UiPointer, RaycastsFindTheTopmostTargetOfTheShownCanvases) {
    UiWorld w;
    // All rectangles are centred at (640, 360). Ghost comes after Small and covers it, but takes
    // no raycasts; Wide lies behind both on the lower canvas.
    w.Load(std::string(R"([
      { "name": "Back", "components": [{ "type": "Canvas", "sortingOrder": 0 }], "children": [
        { "name": "Wide", "components": [{ "type": "RectTransform", "sizeDelta": [600, 600] }, { "type": "Image" }] } ] },
      { "name": "Front", "components": [{ "type": "Canvas", "sortingOrder": 5 }], "children": [
        { "name": "Small", "components": [{ "type": "RectTransform", "sizeDelta": [100, 100] }, { "type": "Image" }] },
        { "name": "Ghost", "components": [{ "type": "RectTransform", "sizeDelta": [300, 300] },
                                           { "type": "Image", "raycastTarget": false }] } ] } ])"));
    auto hitName = [&](Vec2 p) {
        const auto hit = w.ui->Raycast(p);
        return hit ? hit->target->name() : std::string("none");
    };
    EXPECT_EQ(hitName({640, 360}), "Small");
    // x 760 is outside Small (590..690) but inside Ghost (490..790) and Wide (340..940).
    EXPECT_EQ(hitName({640 + 120, 360}), "Wide");  // through the ghost
    EXPECT_EQ(hitName({10, 10}), "none");
    engine::core::GameObject* small = w.world->Find("Front/Small");
    // No step is run between these changes and the raycasts, so activity and sorting order must
    // count at once.
    small->SetActive(false);
    EXPECT_EQ(hitName({640, 360}), "Wide");
    w.world->Find("Back")->GetComponent<engine::ui::Canvas>()->sortingOrder = 9;
    // Small has to be active again, or Wide would be hit regardless of the new sorting order.
    small->SetActive(true);
    EXPECT_EQ(hitName({640, 360}), "Wide");  // the back canvas now sorts on top
}
