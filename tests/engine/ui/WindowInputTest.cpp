#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/render/Display.h"
#include "engine/render/SafeAreaEvents.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiProbe.h"
#include "tests/engine/ui/WindowWorld.h"

using engine::input::InputKind;
using engine::input::KeyCode;

namespace {

void PushKey(SDL_Scancode s, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = s;
    SDL_PushEvent(&e);
}

void PushMouse(int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushFinger(float x, float y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 3;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

}  // namespace

// Device events reach the rig through the SDL event pump of the input subsystem: keys,
// clicks (on the UI they are the UI's, elsewhere they fire), fingers, and quitting.
TEST(WindowInput, SdlEventsFeedKeysButtonsTheUiAndTheTouchControls) {
    uitest::WindowWorld w;
    auto& world = *w.world;
    auto& input = *w.input;
    // A button over the bottom-left corner: window x 0..100, y 310..360.
    w.Load(R"({"objects": [
      { "name": "Probe", "id": "probe", "components": [{ "type": "UiProbe" }] },
      { "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
        { "name": "Button", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100] },
          { "type": "Image" }, { "type": "Button", "onClick": [{ "target": "#probe", "op": "Hit", "arg": 1 }] }] } ] } ]})",
           "WindowInput");
    auto& probe = *world.FindObjectOfType<uitest::UiProbe>();
    auto step = [&] { w.Step(); };
    step();
    ASSERT_EQ(input.screenSize().x, 640);

    PushKey(SDL_SCANCODE_E, true);
    step();
    EXPECT_TRUE(input.GetKey(KeyCode::E));
    EXPECT_TRUE(input.GetButton("Pickup"));
    PushKey(SDL_SCANCODE_E, false);
    PushKey(SDL_SCANCODE_W, true);
    step();
    EXPECT_FALSE(input.GetButton("Pickup"));
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 1);
    PushKey(SDL_SCANCODE_W, false);

    // A click on the button is the UI's ...
    PushMouse(50, 335, true);
    step();
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetButton("Fire1"));
    PushMouse(50, 335, false);
    step();
    EXPECT_EQ(probe.calls, std::vector<std::string>{"Hit 1"});
    // ... a click elsewhere fires.
    PushMouse(400, 100, true);
    step();
    EXPECT_TRUE(input.GetButton("Fire1"));
    PushMouse(400, 100, false);
    step();
    EXPECT_FALSE(input.GetButton("Fire1"));
    EXPECT_EQ(probe.calls.size(), 1u);
    EXPECT_EQ(input.lastInputKind(), InputKind::KeyboardMouse);

    // During play a finger on the touch Jump button jumps.
    input.SetCursorLocked(true);
    step();
    common::Vec2 jump;
    for (const auto& b : input.touchControls().buttons())
        if (b.button == engine::input::VirtualButton::Jump) jump = b.area.centre;
    PushFinger(jump.x / 640, jump.y / 360, true);
    step();
    EXPECT_TRUE(input.GetButton("Jump"));
    EXPECT_EQ(input.lastInputKind(), InputKind::Touch);
    EXPECT_TRUE(input.touchControlsVisible());
    PushFinger(jump.x / 640, jump.y / 360, false);
    step();
    EXPECT_FALSE(input.GetButton("Jump"));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    step();
    EXPECT_TRUE(world.quitRequested());
}

// The platform's cut-outs, posted from outside the game loop, reach the display, the
// input rig and the canvases with the next poll.
TEST(WindowInput, PostedCutOutsReachTheDisplayAndTheCanvases) {
    uitest::WindowWorld w;
    w.Load(R"({"objects": [{ "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
        { "name": "Full", "components": [{ "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] }] } ] }]})",
           "SafeArea");
    w.Step();
    engine::render::PostSafeArea({40, 0, 10, 20});
    w.Step();
    const engine::render::SafeAreaInsets want{40, 0, 10, 20};
    EXPECT_EQ(w.world->Get<engine::render::Display>()->safeArea(), want);
    EXPECT_EQ(w.input->safeArea(), want);
    const auto r = w.world->Find("Canvas/Full")->GetComponent<engine::ui::RectTransform>()->screenRect();
    EXPECT_FLOAT_EQ(r.x, 40);
    EXPECT_FLOAT_EQ(r.y, 20);
    EXPECT_FLOAT_EQ(r.width, 590);
    EXPECT_FLOAT_EQ(r.height, 340);
    // The touch controls are laid out again for the new safe area: the stick zone is its left half.
    const auto stick = w.input->touchControls().AreaOf(engine::input::TouchControl::Stick);
    EXPECT_FLOAT_EQ(stick.centre.x, 40 + 590 / 4.0f);
    EXPECT_FLOAT_EQ(stick.size.y, 340);
}
