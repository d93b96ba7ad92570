/*
 * Checks the menu camera's moves between viewpoints and the switch of a canvas to a character
 * view's camera, in small worlds built by hand without a scene. The camera tests share a rig that
 * places the object, adds the component and steps once before anything is asked of it. The canvas
 * test wires its references first and then only toggles the view's active state.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "game/menus/MenuCamera.h"
#include "game/menus/OnEnableDisable.h"

using common::Vec3;
using game::menus::MenuCamera;

namespace {

// The position is set before the component is added and the first step runs, so the camera starts
// from `at`.
struct Rig {
    engine::core::World w{{.contentDir = engine::core::DefaultContentDir(), .headless = true, .seed = 1}};
    MenuCamera* camera = nullptr;
    explicit Rig(Vec3 at) {
        w.log().SetEcho(false);
        auto& o = w.CreateObject("MenuCamera");
        o.transform().SetPosition(at);
        camera = &o.AddComponent<MenuCamera>();
        w.Step(1.0f / 60);
    }
};

}  // namespace

TEST(MenuCamera, ViewpointsAreOffsetsFromWhereTheCameraStarted) {
    Rig r({10, 0, 0});
    const Vec3 p = r.camera->playViewpoint();
    // Starting at x = 10, the play viewpoint's offset is (1, 4.6, 5.5), which gives x = 11.
    EXPECT_FLOAT_EQ(p.x, 11);
    EXPECT_FLOAT_EQ(p.y, 4.6f);
    EXPECT_FLOAT_EQ(p.z, 5.5f);
    EXPECT_FALSE(r.camera->heading().has_value());  // the scene's orientation until asked
}

TEST(MenuCamera, OptionsAfterPlayMovesButKeepsThePlayOrientation) {
    Rig r({0, 0, 0});
    r.camera->Play();
    const auto playHeading = *r.camera->heading();
    r.camera->Options();
    EXPECT_FLOAT_EQ(r.camera->destination().z, 8);
    // For a turn about the vertical axis, y and w hold the whole rotation; at 90 degrees both are
    // about 0.707.
    EXPECT_FLOAT_EQ(r.camera->heading()->y, playHeading.y);
    EXPECT_FLOAT_EQ(r.camera->heading()->w, playHeading.w);
    // Five seconds of frames let the camera settle within 0.01 of its destination.
    for (int i = 0; i < 300; ++i) r.w.Step(1.0f / 60);
    const Vec3 at = r.camera->transform().position();
    EXPECT_NEAR(at.y, 3.6f, 1e-2f);
    EXPECT_NEAR(at.z, 8, 1e-2f);
    EXPECT_NEAR(r.camera->transform().eulerAngles().y, 90, 0.5f);
}

TEST(OnEnableDisable, OpeningTheCharacterViewDrawsTheCanvasThroughItsCameraAndClosingReturnsIt) {
    engine::core::World w{{.contentDir = engine::core::DefaultContentDir(), .headless = true, .seed = 1}};
    w.log().SetEcho(false);
    auto& canvas = w.CreateObject("Canvas").AddComponent<engine::ui::Canvas>();
    auto& cameraObject = w.CreateObject("SelectionCamera");
    auto& guns = w.CreateObject("Guns");
    guns.SetActive(false);
    auto& view = w.CreateObject("View");
    // Inactive before the component is added, so that enabling happens only once all three
    // references are set.
    view.SetActive(false);
    auto& c = view.AddComponent<game::menus::OnEnableDisable>();
    c.Guns = engine::core::Ref<engine::core::GameObject>(&guns);
    c.canvas = engine::core::Ref<engine::ui::Canvas>(&canvas);
    c.SelectionCamera = engine::core::Ref<engine::core::Component>(&cameraObject.transform());

    // The checks follow without a step, so both switches must take effect inside SetActive.
    view.SetActive(true);
    EXPECT_EQ(canvas.renderMode, engine::ui::RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(canvas.worldCamera.get(), &cameraObject.transform());
    EXPECT_TRUE(guns.activeSelf());
    view.SetActive(false);
    EXPECT_EQ(canvas.renderMode, engine::ui::RenderMode::ScreenSpaceOverlay);
    EXPECT_FALSE(guns.activeSelf());
}
