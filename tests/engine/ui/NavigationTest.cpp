// Buttons and sliders reached by keyboard and gamepad through a UiNavigation panel.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiNavigation.h"
#include "tests/engine/ui/UiProbe.h"

using engine::ui::Slider;
using uitest::UiWorld;

namespace {

std::string ButtonAt(int n, int x, int y) {
    return R"({"name": "B)" + std::to_string(n) + R"(", "components": [
        {"type": "RectTransform", "anchoredPosition": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(], "sizeDelta": [120, 60]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "#probe", "op": "Hit", "arg": )" + std::to_string(n) + "}]}]}";
}

// Three buttons in a row, one below the middle one, and a slider at the bottom.
std::string Scene(bool panelActive) {
    return R"([{"name": "Probe", "id": "probe", "components": [{"type": "UiProbe"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "active": )" + std::string(panelActive ? "true" : "false") + R"(, "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "UiNavigation"}], "children": [)" +
           ButtonAt(1, -200, 100) + "," + ButtonAt(2, 0, 100) + "," + ButtonAt(3, 200, 100) + "," + ButtonAt(4, 0, 0) +
           R"(, {"name": "Level", "components": [
              {"type": "RectTransform", "anchoredPosition": [0, -100], "sizeDelta": [300, 40]},
              {"type": "Slider", "maxValue": 10, "handleRect": "#handle"}], "children": [
              {"name": "Handle", "id": "handle", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]}])";
}

// The control carries the selection's frame.
bool Selected(UiWorld& w, const std::string& name) {
    return w.world->Find("Canvas/Panel/" + name + "/Selection") != nullptr;
}

TEST(UiNavigation, ArrowsMoveTheSelectionAndEnterOrSpacePressesIt) {
    UiWorld w;
    w.Load(Scene(true));
    w.Script("0 key RightArrow tap\n"  // selects where the selection starts: top left
             "2 key RightArrow tap\n"
             "4 key Return tap\n"
             "6 key DownArrow tap\n"
             "8 key Space tap\n"
             "10 key DownArrow tap\n"
             "12 key RightArrow tap\n"
             "14 key RightArrow tap\n");
    w.world->Run(2, 1.0f / 60);
    EXPECT_TRUE(Selected(w, "B1"));
    EXPECT_TRUE(w.probe().calls.empty()) << "the first press only selects";
    w.world->Run(4, 1.0f / 60);
    EXPECT_TRUE(Selected(w, "B2"));
    EXPECT_FALSE(Selected(w, "B1"));
    EXPECT_EQ(w.probe().calls, std::vector<std::string>{"Hit 2"});
    w.world->Run(4, 1.0f / 60);
    EXPECT_TRUE(Selected(w, "B4"));
    EXPECT_EQ(w.probe().calls, (std::vector<std::string>{"Hit 2", "Hit 4"}));
    w.world->Run(8, 1.0f / 60);
    auto* slider = w.world->Find("Canvas/Panel/Level")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 1) << "two steps right of a twentieth of 0..10 each";
}

TEST(UiNavigation, AHiddenPanelTakesNoKeys) {
    UiWorld w;
    w.Load(Scene(false));
    w.Script("0 key RightArrow tap\n2 key Return tap\n4 key RightArrow tap\n6 key Return tap\n");
    w.world->Run(8, 1.0f / 60);
    EXPECT_TRUE(w.probe().calls.empty());
}

}  // namespace
