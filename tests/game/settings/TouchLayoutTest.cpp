// The touch-layout editor opened from the options screen, and the layout kept in the
// settings store between runs, in the game's headless world.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

#include "engine/input/Input.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/settings/StoredKeys.h"
#include "game/settings/TouchLayoutEditor.h"
#include "game/settings/TouchLayoutOpener.h"
#include "tests/game/maps/HeadlessGame.h"

namespace game::settings {
namespace {

using engine::input::TouchControl;
using engine::input::TouchControls;
using engine::input::TouchLayout;

constexpr float kFrame = 1.0f / 60;

// An options screen with the "Touch layout" button, as the game's options screen has it.
const char* kOptionsScene = R"([
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Options", "id": "options", "components": [{"type": "RectTransform"}], "children": [
      {"name": "TouchLayout", "id": "opener", "components": [
        {"type": "RectTransform"},
        {"type": "Button", "onClick": [{"target": "#opener", "type": "TouchLayoutOpener", "op": "Open"}]},
        {"type": "TouchLayoutOpener", "editor": "prefab:TouchLayout", "hide": "#options"}]}]}]}])";

// A play scene: its settings state applies the stored layout.
const char* kPlayScene = R"([{"prefab": "GameState"}])";

class TouchLayoutTest : public ::testing::Test {
protected:
    TouchLayoutTest() { game.input->SetScreen({2340, 1080}, 480, {110, 0, 0, 60}); }
    void Load(const char* objects) {
        game.world->scenes().LoadNowFromJson(engine::core::Json::parse(std::string("{\"objects\": ") + objects + "}"),
                                             "TouchLayout");
        game.world->Step(kFrame);
    }
    TouchControls& controls() { return game.input->touchControls(); }
    // The options screen, active or not.
    engine::core::GameObject& options() {
        for (auto& o : game.world->objects())
            if (o->name == "Options") return *o;
        throw std::runtime_error("no options screen");
    }
    engine::storage::SettingsStore& store() { return *game.world->Get<engine::storage::SettingsStore>(); }
    TouchLayoutEditor* editor() { return game.world->FindObjectOfType<TouchLayoutEditor>(); }
    // A script line for `n` frames after this one.
    std::string At(int n, const std::string& command) {
        return std::to_string(game.input->frame() + 1 + n) + " " + command + "\n";
    }
    int LogLinesWith(const std::string& text) {
        const auto& lines = game.world->log().lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    mapstest::HeadlessGame game;
};

TEST_F(TouchLayoutTest, TheEditorLaysOutTheControlsAndDoneStoresThem) {
    Load(kOptionsScene);
    game.world->FindObjectOfType<TouchLayoutOpener>()->Open();
    game.world->Step(kFrame);
    ASSERT_NE(editor(), nullptr);
    EXPECT_FALSE(options().activeSelf());
    EXPECT_EQ(controls().mode(), TouchControls::Mode::Edit);
    EXPECT_TRUE(game.input->touchControlsVisible());
    // The screens behind hide and take no fingers meanwhile.
    auto& ui = *game.world->Get<engine::ui::UiSystem>();
    ASSERT_EQ(ui.canvases().size(), 1u);
    EXPECT_EQ(&ui.canvases()[0]->gameObject(), &editor()->gameObject());

    // A finger drags Jump far past the top-left corner: it stops at the safe area's edge.
    const auto jump = controls().AreaOf(TouchControl::Jump).centre;
    game.input->SetScript(engine::input::InputScript::Parse(
        At(0, "touch down " + std::to_string(jump.x) + " " + std::to_string(jump.y)) + At(1, "touch move -500 -500") +
        At(2, "touch up")));
    for (int i = 0; i < 3; ++i) game.world->Step(kFrame);
    EXPECT_EQ(controls().selected(), TouchControl::Jump);
    const auto moved = controls().AreaOf(TouchControl::Jump);
    EXPECT_NEAR(moved.centre.x - moved.size.x / 2, 110, 0.01f);
    EXPECT_NEAR(moved.centre.y - moved.size.y / 2, 0, 0.01f);
    // Smaller as far as it goes, then fainter twice.
    for (int i = 0; i < 8; ++i) editor()->Smaller();
    editor()->LessOpaque();
    editor()->LessOpaque();
    EXPECT_FLOAT_EQ(controls().layout()[TouchControl::Jump].size, TouchLayout::kMinSize);
    EXPECT_NEAR(controls().layout()[TouchControl::Jump].opacity, 0.6f, 1e-5f);
    EXPECT_GE(controls().AreaOf(TouchControl::Jump).size.x, 48 * 3 - 0.01f);

    const TouchLayout laidOut = controls().layout();
    editor()->Done();
    game.world->Step(kFrame);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_TRUE(options().activeSelf());
    EXPECT_NE(controls().mode(), TouchControls::Mode::Edit);
    ASSERT_EQ(ui.canvases().size(), 1u);
    EXPECT_EQ(ui.canvases()[0]->gameObject().name, "Canvas");
    EXPECT_FALSE(store().GetString(keys::TouchLayout).empty());

    // The next run starts with the standard layout until the stored one is applied.
    controls().ResetLayout();
    Load(kPlayScene);
    EXPECT_TRUE(controls().customised());
    EXPECT_EQ(controls().layout(), laidOut);
}

// A control left over the editor's buttons is drawn over them and still taken by a finger.
TEST_F(TouchLayoutTest, AControlOverTheEditorsButtonsIsStillDragged) {
    Load(kOptionsScene);
    game.world->FindObjectOfType<TouchLayoutOpener>()->Open();
    game.world->Step(kFrame);
    const auto fire = controls().AreaOf(TouchControl::Fire).centre;
    // (1230, 60) is the middle of the editor's button row on this screen.
    game.input->SetScript(engine::input::InputScript::Parse(
        At(0, "touch down " + std::to_string(fire.x) + " " + std::to_string(fire.y)) + At(1, "touch move 1230 60") +
        At(2, "touch up") + At(3, "touch down 1230 60") + At(4, "touch move 1230 600") + At(5, "touch up")));
    for (int i = 0; i < 4; ++i) game.world->Step(kFrame);
    EXPECT_NEAR(controls().AreaOf(TouchControl::Fire).centre.x, 1230, 0.5f);
    const float top = controls().AreaOf(TouchControl::Fire).centre.y;  // against the top edge
    const float opacity = controls().layout()[TouchControl::Fire].opacity;
    for (int i = 0; i < 3; ++i) game.world->Step(kFrame);
    // Grabbed again where it lies over the buttons, and carried 540 px down.
    EXPECT_NEAR(controls().AreaOf(TouchControl::Fire).centre.y, top + 540, 0.5f);
    // The button beneath (Fainter or Bolder) was not pressed.
    EXPECT_EQ(controls().layout()[TouchControl::Fire].opacity, opacity);
    EXPECT_EQ(controls().selected(), TouchControl::Fire);
}

TEST_F(TouchLayoutTest, LeftHandedMirrorsAndResetBringsBackTheStandardLayout) {
    Load(kOptionsScene);
    game.world->FindObjectOfType<TouchLayoutOpener>()->Open();
    game.world->Step(kFrame);
    const TouchLayout standard = controls().StandardLayout();
    editor()->LeftHanded();
    EXPECT_LT(controls().AreaOf(TouchControl::Fire).centre.x, 2340 / 2);
    EXPECT_GT(controls().AreaOf(TouchControl::Stick).centre.x, 2340 / 2);
    editor()->Reset();
    EXPECT_FALSE(controls().customised());
    EXPECT_EQ(controls().layout(), standard);
    editor()->Done();
    game.world->Step(kFrame);
    // Done with the standard layout stores none.
    EXPECT_EQ(store().GetString(keys::TouchLayout), "");
}

TEST_F(TouchLayoutTest, ADamagedStoredLayoutFallsBackToTheStandardOneWithOneLogLine) {
    for (const char* damaged : {"Stick 0.25 0.5 1 1", "Jump 0.5 0.5 nine 1", "garbage"}) {
        SCOPED_TRACE(damaged);
        const int before = LogLinesWith("touch layout:");
        store().SetString(keys::TouchLayout, damaged);
        controls().SetSize(TouchControl::Fire, 1.5f);
        Load(kPlayScene);
        Load(kPlayScene);  // a second scene finds nothing more to say
        EXPECT_EQ(LogLinesWith("touch layout:"), before + 1);
        EXPECT_FALSE(controls().customised());
        EXPECT_EQ(controls().layout(), controls().StandardLayout());
        EXPECT_EQ(store().GetString(keys::TouchLayout), "");
    }
}

}  // namespace
}  // namespace game::settings
