#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/UiDrawList.h"
#include "tests/engine/ui/UiProbe.h"

using engine::ui::UiDrawList;
using uitest::UiWorld;

namespace {

// Quads of the draw list as screen rects (x0, y0, x1, y1).
struct QuadBox {
    float x0, y0, x1, y1;
    const UiDrawList::Vertex* first;
};
std::vector<QuadBox> Quads(const UiDrawList& list) {
    std::vector<QuadBox> out;
    const auto& v = list.vertices();
    for (size_t i = 0; i + 5 < v.size(); i += 6) {
        QuadBox q{v[i].x, v[i].y, v[i].x, v[i].y, &v[i]};
        for (size_t k = i; k < i + 6; ++k) {
            q.x0 = std::min(q.x0, v[k].x), q.y0 = std::min(q.y0, v[k].y);
            q.x1 = std::max(q.x1, v[k].x), q.y1 = std::max(q.y1, v[k].y);
        }
        out.push_back(q);
    }
    return out;
}

const char* kScene = R"([{ "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
  { "name": "Panel", "components": [{ "type": "RectTransform", "sizeDelta": [400, 200] }, { "type": "Image", "color": [0, 0, 0, 0.5] }],
    "children": [
      { "name": "Bar", "components": [{ "type": "RectTransform", "sizeDelta": [200, 20] },
        { "type": "Image", "imageType": "Filled", "fillAmount": 0.5, "fillOrigin": 1 }] },
      { "name": "Spinner", "components": [{ "type": "RectTransform", "sizeDelta": [50, 50] },
        { "type": "Image", "sprite": "sprite:ring", "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0.25 }] },
      { "name": "Label", "components": [{ "type": "RectTransform" }, { "type": "Text", "text": "Hi" }] },
      { "name": "Clear", "components": [{ "type": "RectTransform" }, { "type": "Image", "color": [1, 1, 1, 0] }] },
      { "name": "Hidden", "active": false, "components": [{ "type": "RectTransform" }, { "type": "Image" }] } ] } ] }])";

}  // namespace

TEST(UiDrawList, ImagesAndTextBecomeQuadsInHierarchyOrder) {
    UiWorld w;
    w.Load(kScene);
    UiDrawList list;
    w.ui->BuildDrawList(list);
    const auto quads = Quads(list);
    ASSERT_EQ(quads.size(), 5u);  // panel, bar, spinner, two glyphs; nothing for clear or hidden
    // The panel is drawn first, at the centre of the 1280 x 720 screen.
    EXPECT_FLOAT_EQ(quads[0].x0, 440);
    EXPECT_FLOAT_EQ(quads[0].y1, 460);
    EXPECT_FLOAT_EQ(quads[0].first->a, 0.5f);
    // A horizontal fill from the right keeps the right half of the bar ...
    EXPECT_FLOAT_EQ(quads[1].x0, 640);
    EXPECT_FLOAT_EQ(quads[1].x1, 740);
    // ... and its shape coordinates still describe the whole bar.
    EXPECT_FLOAT_EQ(quads[1].first->halfW, 100);
    // A radial fill cuts in the shader: full quad, fill amount in the vertices.
    EXPECT_FLOAT_EQ(quads[2].x1 - quads[2].x0, 50);
    EXPECT_FLOAT_EQ(quads[2].first->fill, 0.25f);
    EXPECT_EQ(static_cast<int>(quads[2].first->mode), UiDrawList::kShape);
    EXPECT_EQ(static_cast<int>(quads[3].first->mode), UiDrawList::kText);
    // Two texture runs: the white texel for the images, the font atlas for the label.
    ASSERT_EQ(list.batches().size(), 2u);
    EXPECT_EQ(list.batches()[1].texture.kind, UiDrawList::Texture::Kind::FontAtlas);
}

TEST(UiDrawList, TouchControlsAreDrawnOnlyAfterATouchDuringPlay) {
    UiWorld w;
    w.Load(kScene);
    UiDrawList list;
    w.input->SetCursorLocked(true);
    w.world->Step(0.02f);
    w.ui->BuildDrawList(list);
    EXPECT_EQ(list.quadCount(), 5u);  // the last input was not a touch
    w.Script("1 touch down 200 400\n");
    w.world->Step(0.02f);
    w.ui->BuildDrawList(list);
    // Six round buttons with a fill, a rim and a label, and the stick under the thumb.
    EXPECT_GT(list.quadCount(), 5u + 6 * 3 + 3);
    // The controls lie beneath the canvases: they come first.
    const auto first = Quads(list).front();
    EXPECT_EQ(static_cast<int>(first.first->mode), UiDrawList::kShape);
}

TEST(UiDrawList, ABackgroundRunsUnderTheCutOutsAndAPanelStaysInTheSafeArea) {
    UiWorld w({2340, 1080}, 160);
    w.input->SetScreen({2340, 1080}, 160, {120, 0, 0, 60});
    w.Load(R"([{ "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
      { "name": "Screen", "components": [{ "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] }],
        "children": [
          { "name": "Backdrop", "components": [{ "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                                                { "type": "Image" }] },
          { "name": "Strip", "components": [{ "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                               "sizeDelta": [0, 100] }, { "type": "Image" }] } ] } ] }])");
    w.world->Step(0.02f);
    UiDrawList list;
    w.ui->BuildDrawList(list);
    const auto quads = Quads(list);
    ASSERT_EQ(quads.size(), 2u);
    // Draw-list quads are y-up screen pixels.
    EXPECT_FLOAT_EQ(quads[0].x0, 0);
    EXPECT_FLOAT_EQ(quads[0].y0, 0);
    EXPECT_FLOAT_EQ(quads[0].x1, 2340);
    EXPECT_FLOAT_EQ(quads[0].y1, 1080);
    EXPECT_FLOAT_EQ(quads[1].x0, 120);
    EXPECT_FLOAT_EQ(quads[1].y0, 60);
    EXPECT_FLOAT_EQ(quads[1].x1, 2340);
}
