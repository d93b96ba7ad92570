/*
 * Checks gamepad input from a virtual SDL pad through to the buttons, axes and events that the
 * game reads. The fixture starts SDL, builds a rig world and counts disconnect announcements; each
 * test then changes the pad's state and runs a frame, because the rig's state is read only after
 * the frame that follows the change. Plugging in, pulling out, remapping, press-to-bind and stick
 * look all go through this same path.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "tests/engine/input/InputTestWorld.h"
#include "tests/engine/input/VirtualPad.h"

using engine::input::Action;
using engine::input::Bindings;
using engine::input::Input;
using engine::input::PadButton;
using engine::input::VirtualAxis;
using engine::input::VirtualButton;
using inputtest::RigWorld;
using inputtest::VirtualPad;

namespace {

class Gamepad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sdl.ok()) << SDL_GetError();
        rig = std::make_unique<RigWorld>();
        // The listener writes to a member of the fixture, so the subscription is kept and ended in
        // TearDown.
        disconnected = rig->input->padDisconnected().Listen([this] { ++disconnects; });
    }
    void TearDown() override {
        // The subscription belongs to an event of the rig's input, so it is ended before the rig
        // is destroyed.
        disconnected.Reset();
        rig.reset();
    }
    void Frames(int n) { rig->world->Run(n, 0.02f); }
    Input& in() { return *rig->input; }

    // Declared before rig, so SDL is set up first and outlives it even without the explicit reset.
    inputtest::SdlPads sdl;
    std::unique_ptr<RigWorld> rig;
    engine::core::Event<>::Subscription disconnected;
    int disconnects = 0;
};

}  // namespace

TEST_F(Gamepad, APadPluggedInMidRunPlaysAtOnceAndPullingItOutIsAnnounced) {
    Frames(5);
    EXPECT_EQ(in().padCount(), 0);
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);  // held as it is plugged in
    // One frame must be enough to notice the new pad, open it and read the button that is already
    // down.
    Frames(1);
    EXPECT_EQ(in().padCount(), 1);
    EXPECT_TRUE(in().GetButton(VirtualButton::Jump)) << "the first frame after plugging in";
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    Frames(1);
    EXPECT_FALSE(in().GetButton(VirtualButton::Jump));
    EXPECT_TRUE(in().GetButton(VirtualButton::Crouch));
    EXPECT_EQ(in().lastInputKind(), engine::input::InputKind::Gamepad);

    pad.Unplug();
    Frames(1);
    EXPECT_EQ(in().padCount(), 0);
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(in().GetButton(VirtualButton::Jump)) << "nothing stays held";
    // With the pad gone, the last input kind may not stay on it, or the game would go on showing
    // pad prompts.
    EXPECT_NE(in().lastInputKind(), engine::input::InputKind::Gamepad);
}

TEST_F(Gamepad, APadNobodyUsedGoesQuietly) {
    VirtualPad idle;
    ASSERT_TRUE(idle.ok());
    Frames(2);
    ASSERT_EQ(in().padCount(), 1);
    idle.Unplug();
    Frames(2);
    EXPECT_EQ(in().padCount(), 0);
    // Compare the test above, where a pad that had been played with raised one announcement: a pad
    // that is connected but never used raises none.
    EXPECT_EQ(disconnects, 0);
}

TEST_F(Gamepad, RemappedButtonsTriggersAndPressToBind) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok());
    Bindings b = Bindings::Defaults();
    // The order matters. Jump holds A by default, so it must move to the shoulder first; the other
    // way round, Pickup would be refused A.
    ASSERT_FALSE(b.BindPad(Action::Jump, PadButton::RightShoulder));
    ASSERT_FALSE(b.BindPad(Action::Pickup, PadButton::A));
    in().SetBindings(b);
    Frames(1);

    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    Frames(1);
    EXPECT_FALSE(in().GetButton(VirtualButton::Jump));
    EXPECT_TRUE(in().GetButton(VirtualButton::Pickup));
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    pad.Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    Frames(1);
    EXPECT_TRUE(in().GetButton(VirtualButton::Jump));
    pad.Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    // A trigger axis runs from -32768 (at rest) to 32767 (pulled all the way).
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Frames(1);
    EXPECT_TRUE(in().GetButton(VirtualButton::Fire1)) << "the trigger past half its travel";
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    // Back at rest the axis is at its lowest value, not at 0, so 0 is about half travel and must
    // not be used here as a release.
    Frames(1);
    EXPECT_FALSE(in().GetButton(VirtualButton::Fire1));

    // The next pad press is kept for the remap screen, not played.
    in().BeginCapture(Input::CaptureDevice::Gamepad);
    pad.Button(SDL_CONTROLLER_BUTTON_Y, true);
    Frames(1);
    EXPECT_FALSE(in().GetButton(VirtualButton::Drop));
    const auto captured = in().TakeCapture();
    ASSERT_TRUE(captured);
    // The capture names the physical button, whatever action it is bound to.
    EXPECT_EQ(captured->pad, PadButton::Y);
}

TEST_F(Gamepad, StickLookFollowsInvertYAndItsOwnSensitivity) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok());
    Frames(1);
    // The right stick all the way up and to the right (SDL's y grows downwards): each
    // axis at 1/sqrt(2) of the full look speed.
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    // Up is negative here, with the same size as x, so the deflection points exactly along the
    // diagonal.
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, -32767);
    // Look of one frame per axis: the full speed over 0.02 s, times 0.7071 because the diagonal is
    // limited to length 1.
    const float perFrame = in().options().gamepadLookSpeed * 0.02f * std::sqrt(0.5f);
    struct Case {
        bool invert;
        float sensitivity;
        float x, y;  // in units of perFrame
    };
    // The stick is held still throughout, so just the settings change between cases. Inversion
    // flips the sign of y alone, while sensitivity scales both: 0.5 with inversion gives 0.5 and
    // -0.5.
    for (const Case c : {Case{false, 1, 1, 1}, Case{true, 1, 1, -1}, Case{false, 2.5f, 2.5f, 2.5f},
                         Case{true, 0.5f, 0.5f, -0.5f}}) {
        SCOPED_TRACE(testing::Message() << "invert " << c.invert << " sensitivity " << c.sensitivity);
        engine::input::LookSettings look;
        look.invertY = c.invert;
        look.stickSensitivity = c.sensitivity;
        in().SetLook(look);
        Frames(1);
        EXPECT_NEAR(in().GetAxisRaw(VirtualAxis::MouseX), c.x * perFrame, 1e-3f);
        EXPECT_NEAR(in().GetAxisRaw(VirtualAxis::MouseY), c.y * perFrame, 1e-3f);
    }
}
