#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiProbe.h"

using engine::ui::Canvas;
using engine::ui::Rect;
using engine::ui::RectTransform;
using uitest::UiWorld;

namespace {

std::string Scene(const std::string& canvasFields) {
    return R"([{ "name": "Canvas", "components": [{ "type": "Canvas" )" + canvasFields + R"( }],
      "children": [
        { "name": "Full", "components": [{ "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] }] },
        { "name": "BottomLeft", "components": [{ "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
            "pivot": [0, 0], "anchoredPosition": [10, 20], "sizeDelta": [100, 50] }] },
        { "name": "TopRight", "components": [{ "type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
            "pivot": [1, 1], "anchoredPosition": [-10, -10], "sizeDelta": [200, 80] }] },
        { "name": "Centre", "components": [{ "type": "RectTransform", "sizeDelta": [300, 100] }] },
        { "name": "Panel", "components": [{ "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -40] }],
          "children": [
            { "name": "Plain", "children": [
              { "name": "Inset", "components": [{ "type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 0.5],
                  "sizeDelta": [0, 0] }] } ] } ] }
      ] }])";
}

void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-2f);
    EXPECT_NEAR(got.y, want.y, 1e-2f);
    EXPECT_NEAR(got.width, want.width, 1e-2f);
    EXPECT_NEAR(got.height, want.height, 1e-2f);
}

}  // namespace

TEST(UiLayout, AnchoredRectsFollowTheCanvasAtEveryScreenSize) {
    struct Case {
        common::Vec2 screen;
        std::string canvasFields;
        float scale;           // screen pixels per canvas unit
        float width, height;   // the canvas in canvas units
    };
    const Case cases[] = {
        {{1280, 720}, "", 1, 1280, 720},
        {{2560, 1440}, "", 2, 1280, 720},
        // Other shapes: the canvas grows past the reference in one direction, never shrinks.
        {{1280, 1024}, "", 1, 1280, 1024},
        {{1080, 2400}, "", 0.84375f, 1280, 2844.4443f},
        {{2400, 1080}, "", 1.5f, 1600, 720},
        // Matching blends the width and height ratios in log space, and may cut off.
        {{1280, 1024}, R"(, "screenMatchMode": "MatchWidthOrHeight")", 1.1925696f, 1073.3124f, 858.6499f},
        {{1280, 1024}, R"(, "screenMatchMode": "MatchWidthOrHeight", "matchWidthOrHeight": 0)", 1, 1280, 1024},
        {{1280, 1024}, R"(, "screenMatchMode": "MatchWidthOrHeight", "matchWidthOrHeight": 1)", 1.4222222f, 900, 720},
        {{1920, 1080}, R"(, "scaleMode": "ConstantPixelSize", "scaleFactor": 2)", 2, 960, 540},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) + c.canvasFields);
        UiWorld w(c.screen);
        w.Load(Scene(c.canvasFields));
        auto rect = [&](const char* path) { return w.world->Find(path)->GetComponent<RectTransform>()->rect(); };
        const Canvas* canvas = w.world->FindObjectOfType<Canvas>();
        EXPECT_NEAR(canvas->scale(), c.scale, 1e-4f);
        const float W = c.width, H = c.height;

        ExpectRect(rect("Canvas/Full"), {0, 0, W, H});
        ExpectRect(rect("Canvas/BottomLeft"), {10, 20, 100, 50});
        ExpectRect(rect("Canvas/TopRight"), {W - 210, H - 90, 200, 80});
        ExpectRect(rect("Canvas/Centre"), {W / 2 - 150, H / 2 - 50, 300, 100});
        // Children lay out in the nearest parent with a RectTransform, through plain objects.
        ExpectRect(rect("Canvas/Panel/Plain/Inset"), {20 + (W - 40) / 2, 20, (W - 40) / 2, (H - 40) / 2});
        // On screen everything is scaled by the canvas.
        const auto* topRight = w.world->Find("Canvas/TopRight")->GetComponent<RectTransform>();
        ExpectRect(topRight->screenRect(), {(W - 210) * c.scale, (H - 90) * c.scale, 200 * c.scale, 80 * c.scale});
        EXPECT_EQ(topRight->canvas(), canvas);
    }
}

TEST(UiLayout, ChangedFieldsTakeEffectOnTheNextQuery) {
    UiWorld w;
    w.Load(Scene(""));
    auto* panel = w.world->Find("Canvas/Panel")->GetComponent<RectTransform>();
    auto* inset = w.world->Find("Canvas/Panel/Plain/Inset")->GetComponent<RectTransform>();
    panel->sizeDelta = {-200, -200};
    ExpectRect(inset->rect(), {100 + 540, 100, 540, 260});
    w.input->SetScreen({640, 360}, 96);  // half the reference: the canvas keeps its units
    ExpectRect(inset->rect(), {100 + 540, 100, 540, 260});
    ExpectRect(inset->screenRect(), {320, 50, 270, 130});
}

TEST(UiLayout, TheCanvasLaysOutInsideTheSafeArea) {
    // A 2340 x 1080 phone with a cut-out 120 px from the left and a 60 px bar at the
    // bottom: the reference is fitted to the 2220 x 1020 that is left (scale 1020 / 720).
    UiWorld w({2340, 1080}, 160);
    w.input->SetScreen({2340, 1080}, 160, {120, 0, 0, 60});
    w.Load(Scene(""));
    w.world->Step(0.02f);
    auto screenRect = [&](const std::string& name) {
        return w.world->Find("Canvas/" + name)->GetComponent<RectTransform>()->screenRect();
    };
    const float scale = 1020.0f / 720;
    EXPECT_NEAR(w.world->FindObjectOfType<Canvas>()->scale(), scale, 1e-4f);
    ExpectRect(screenRect("Full"), {120, 60, 2220, 1020});
    ExpectRect(screenRect("BottomLeft"), {120 + 10 * scale, 60 + 20 * scale, 100 * scale, 50 * scale});
    ExpectRect(screenRect("TopRight"), {2340 - 210 * scale, 1080 - 90 * scale, 200 * scale, 80 * scale});
}

TEST(UiLayout, ButtonsAndSlidersAreNeverSmallerThanAFingertip) {
    // 20 x 10 units pinned to the bottom-left corner, and 30 x 200 in the middle: on a
    // 1280 x 720 screen at 480 dpi (3 px per dp) both must reach 144 px each way, the
    // corner one growing away from its corner and the middle one about its centre.
    const std::string scene = R"([{ "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
        { "name": "Small", "components": [{ "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
            "pivot": [0, 0], "anchoredPosition": [10, 10], "sizeDelta": [20, 10] }, { "type": "Button" }] },
        { "name": "Thin", "components": [{ "type": "RectTransform", "sizeDelta": [30, 200] }, { "type": "Slider" }] },
        { "name": "Label", "components": [{ "type": "RectTransform", "sizeDelta": [20, 10] }] } ] }])";
    struct Case {
        float dpi, side;  // the smallest side in pixels
    };
    for (const Case c : {Case{160, 48}, Case{480, 144}}) {
        SCOPED_TRACE(c.dpi);
        UiWorld w({1280, 720}, c.dpi);
        w.Load(scene);
        w.world->Step(0.02f);
        auto screenRect = [&](const std::string& name) {
            return w.world->Find("Canvas/" + name)->GetComponent<RectTransform>()->screenRect();
        };
        ExpectRect(screenRect("Small"), {10, 10, c.side, c.side});
        ExpectRect(screenRect("Thin"), {640 - c.side / 2, 260, c.side, 200});
        ExpectRect(screenRect("Label"), {630, 355, 20, 10});  // not something a finger presses
    }
}
