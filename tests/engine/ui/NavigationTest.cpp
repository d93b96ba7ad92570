// Menus without a pointer: moves select buttons, confirm clicks, back finds the back button.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiProbe.h"

using engine::ui::Button;
using uitest::UiWorld;

namespace {

// Three buttons in a column (Top, Middle, Bottom), one right of Middle (Side) and a back
// button below on the left; each clicks the probe with its number. Reading order:
// Top, Side, Middle, Bottom, Back.
std::string Menu() {
    auto button = [](const char* name, int n, const char* pos, const char* extra = "") {
        return std::string(R"({ "name": ")") + name + R"(", "components": [
            { "type": "RectTransform", "anchoredPosition": )" + pos + R"(, "sizeDelta": [200, 60] }, { "type": "Image" },
            { "type": "Button", "onClick": [{ "target": "#probe", "op": "Hit", "arg": )" + std::to_string(n) + "}]" +
               extra + "} ] }";
    };
    return R"([
      { "name": "Probe", "id": "probe", "components": [{ "type": "UiProbe" }] },
      { "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [)" +
           button("Top", 1, "[0, 100]") + "," + button("Middle", 2, "[0, 0]") + "," + button("Bottom", 3, "[0, -100]") +
           "," + button("Side", 4, "[300, 10]") + "," + button("Back", 5, "[-300, -250]", R"(, "isBack": true)") +
           "] } ]";
}

std::string SelectedName(UiWorld& w) {
    const Button* b = w.ui->selected();
    return b ? b->gameObject().name : "";
}

}  // namespace

TEST(UiNavigation, MovesSelectAndConfirmClicks) {
    UiWorld w;
    w.Load(Menu());
    w.Script(
        "1 axis Vertical -1\n"   // the first move selects the first button in reading order
        "2 axis Vertical 0\n"
        "3 axis Vertical -1\n"   // down
        "4 axis Vertical 0\n"
        "5 axis Horizontal 1\n"  // right, to the side button
        "6 axis Horizontal 0\n"
        "7 axis Horizontal -1\n" // and back
        "8 axis Horizontal 0\n"
        "9 key Tab tap\n"        // the next in reading order
        "11 tap Jump\n"          // Space or gamepad A clicks the selection
        "13 key Return tap\n"
        "15 tap Cancel\n");      // the back button, wherever the selection is
    std::vector<std::string> seen;
    for (int frame = 0; frame <= 16; ++frame) {
        w.world->Step(0.02f);
        seen.push_back(SelectedName(w));
    }
    EXPECT_EQ(seen[0], "");
    EXPECT_EQ(seen[1], "Top");
    EXPECT_EQ(seen[3], "Middle");
    EXPECT_EQ(seen[5], "Side");
    EXPECT_EQ(seen[7], "Middle");
    EXPECT_EQ(seen[9], "Bottom");
    EXPECT_EQ(w.probe().calls, (std::vector<std::string>{"Hit 3", "Hit 3", "Hit 5"}));
}

TEST(UiNavigation, APointerOrALockedCursorDropsTheSelection) {
    UiWorld w;
    w.Load(Menu());
    w.Script("1 axis Vertical -1\n2 axis Vertical 0\n3 touch down 5 5\n4 touch up 5 5\n"
             "5 axis Vertical -1\n6 axis Vertical 0\n");
    w.world->Run(3, 0.02f);
    EXPECT_EQ(SelectedName(w), "Top");
    w.world->Run(2, 0.02f);
    EXPECT_EQ(SelectedName(w), "");
    w.input->SetCursorLocked(true);  // playing: the move is the player's, not the menu's
    w.world->Run(3, 0.02f);
    EXPECT_EQ(SelectedName(w), "");
    EXPECT_TRUE(w.probe().calls.empty());
}

TEST(UiNavigation, ASelectedSliderTakesLeftAndRightAndUpAndDownLeaveIt) {
    UiWorld w;
    w.Load(R"([
      { "name": "Probe", "id": "probe", "components": [{ "type": "UiProbe" }] },
      { "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
        { "name": "Level", "components": [
          { "type": "RectTransform", "anchoredPosition": [0, 100], "sizeDelta": [300, 40] },
          { "type": "Slider", "maxValue": 10, "onValueChanged": [{ "target": "#probe", "op": "Level" }] }] },
        { "name": "Steps", "components": [
          { "type": "RectTransform", "anchoredPosition": [0, 30], "sizeDelta": [300, 40] },
          { "type": "Slider", "maxValue": 3, "wholeNumbers": true }] },
        { "name": "Done", "components": [
          { "type": "RectTransform", "anchoredPosition": [0, -50], "sizeDelta": [200, 60] }, { "type": "Image" },
          { "type": "Button", "onClick": [{ "target": "#probe", "op": "Hit", "arg": 1 }] }] } ] } ])");
    w.Script("1 key DownArrow tap\n"    // selects the first control: the top slider
             "3 key RightArrow tap\n"   // a twentieth of 0..10
             "5 key RightArrow tap\n"
             "7 key LeftArrow tap\n"
             "9 key DownArrow tap\n"    // the whole-number slider steps by at least 1
             "11 key RightArrow tap\n"
             "13 key DownArrow tap\n"
             "15 key Return tap\n");
    w.world->Run(17, 0.02f);
    auto* level = w.world->Find("Canvas/Level")->GetComponent<engine::ui::Slider>();
    auto* steps = w.world->Find("Canvas/Steps")->GetComponent<engine::ui::Slider>();
    EXPECT_FLOAT_EQ(level->value(), 0.5f);
    EXPECT_FLOAT_EQ(steps->value(), 1);
    EXPECT_EQ(SelectedName(w), "Done");
    EXPECT_EQ(w.probe().calls, (std::vector<std::string>{"Level 0.500000", "Level 1.000000", "Level 0.500000", "Hit 1"}));
}
