/*
 * Checks how controls are bound to actions, how bindings are written as text and read back, and
 * how the rig turns bound keys and gyroscope readings into buttons and look. Binding tests work on
 * plain Bindings values; rig tests hand such a value to SetBindings, feed a script of key events
 * by frame number, and read the state after running the frames. BindKey and BindPad return the
 * action that already holds the control, or nothing on success, so ASSERT_FALSE around them means
 * that the bind worked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/input/Bindings.h"
#include "engine/input/Gyro.h"
#include "engine/input/Input.h"
#include "tests/engine/input/InputTestWorld.h"

using engine::input::Action;
using engine::input::Bindings;
using engine::input::GyroFrame;
using engine::input::GyroSample;
using engine::input::Input;
using engine::input::KeyCode;
using engine::input::KeyControl;
using engine::input::PadButton;
using engine::input::VirtualAxis;
using engine::input::VirtualButton;
using inputtest::RigWorld;

TEST(Bindings, AControlAnotherActionHoldsIsRefusedAndNamesIt) {
    // One bind attempt. With pad set, button is used and slot and key are ignored; otherwise it is
    // the other way round. An empty refusedBy means the bind must succeed.
    struct Case {
        const char* what;
        bool pad;
        Action action;
        int slot;
        KeyControl key;
        PadButton button;
        std::optional<Action> refusedBy;
    };
    const Case cases[] = {
        {"E is pick up's", false, Action::Jump, 0, KeyControl::Key(KeyCode::E), {}, Action::Pickup},
        {"the left button fires", false, Action::Drop, 1, KeyControl::Mouse(0), {}, Action::Fire},
        {"the up arrow moves forward", false, Action::Jump, 1, KeyControl::Key(KeyCode::UpArrow), {}, Action::MoveForward},
        {"a free key", false, Action::Jump, 0, KeyControl::Key(KeyCode::J), {}, std::nullopt},
        {"its own other slot moves over", false, Action::Crouch, 0, KeyControl::Key(KeyCode::C), {}, std::nullopt},
        {"X is pick up's", true, Action::Jump, 0, {}, PadButton::X, Action::Pickup},
        {"the d-pad moves", true, Action::Drop, 0, {}, PadButton::DpadLeft, Action::MoveLeft},
        {"a free shoulder", true, Action::Jump, 0, {}, PadButton::RightShoulder, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bindings b = Bindings::Defaults();
        // Whole copy of the defaults, so a refused bind can be shown to have changed nothing at
        // all, not just the slot it aimed at.
        const Bindings before = b;
        const auto refused = c.pad ? b.BindPad(c.action, c.button) : b.BindKey(c.action, c.slot, c.key);
        EXPECT_EQ(refused, c.refusedBy);
        if (refused) {
            EXPECT_EQ(b, before);
        } else if (c.pad) {
            EXPECT_EQ(b.pad(c.action), c.button);
        } else {
            EXPECT_EQ(b.key(c.action, c.slot), c.key);
            // Crouch already has C in slot 1, so binding C to slot 0 must take it out of slot 1.
            // The action itself is not a rival for its own key.
            EXPECT_FALSE(b.key(c.action, 1 - c.slot) == c.key);  // never in both slots
        }
    }
}

TEST(Bindings, TextRoundTripsAndUnreadableTextChangesNothing) {
    Bindings changed = Bindings::Defaults();
    ASSERT_FALSE(changed.BindKey(Action::Jump, 1, KeyControl::Mouse(1)));
    ASSERT_FALSE(changed.BindKey(Action::Pause, 0, KeyControl::Key(KeyCode::P)));
    ASSERT_FALSE(changed.BindPad(Action::Fire, PadButton::LeftTrigger));
    // Starts from the defaults, which differ from changed in three bindings, so equality
    // afterwards can only come from the text that was read.
    Bindings read = Bindings::Defaults();
    ASSERT_TRUE(read.ReadKeys(changed.KeysText()));
    ASSERT_TRUE(read.ReadPad(changed.PadText()));
    EXPECT_EQ(read, changed);

    const std::string keys = Bindings::Defaults().KeysText();
    const std::string pad = Bindings::Defaults().PadText();
    // If from is not in the text, find gives npos and replace throws, so a change of the text
    // format fails loudly instead of testing an unaltered string.
    auto replaced = [](std::string s, const std::string& from, const std::string& to) {
        return s.replace(s.find(from), from.size(), to);
    };
    const std::string badKeys[] = {
        "",
        "garbage",
        keys.substr(0, keys.rfind(';')),                    // an action missing
        keys + ";Jump=J,None",                              // an action twice
        replaced(keys, "Jump=Space,None", "Jump=Spacebar,None"),  // no such key
        replaced(keys, "Jump=Space,None", "Jump=E,None"),   // E twice
        replaced(keys, "Jump=Space,None", "Jump=Space"),    // one slot
        replaced(keys, "Jump=", "Leap="),
    };
    for (const auto& text : badKeys) {
        SCOPED_TRACE(text);
        // Starts from changed rather than the defaults, so a failed read that falls back to the
        // defaults would be caught as well. Reading is all or nothing.
        Bindings b = changed;
        EXPECT_FALSE(b.ReadKeys(text));
        EXPECT_EQ(b, changed);
    }
    // In order: empty text, a button that Pickup already holds, a name that is no button, and two
    // buttons for one action.
    const std::string badPad[] = {"", replaced(pad, "Jump=A", "Jump=X"), replaced(pad, "Jump=A", "Jump=Z"),
                                  replaced(pad, "Jump=A", "Jump=A,B")};
    for (const auto& text : badPad) {
        SCOPED_TRACE(text);
        Bindings b = changed;
        EXPECT_FALSE(b.ReadPad(text));
        EXPECT_EQ(b, changed);
    }
}

TEST(Bindings, TheRigPlaysTheBoundKeysAndKeepsACapturedPress) {
    RigWorld rig;
    Bindings b = Bindings::Defaults();
    // Replaces Space, which sits in slot 0, so after this Space must no longer jump.
    ASSERT_FALSE(b.BindKey(Action::Jump, 0, KeyControl::Key(KeyCode::J)));
    ASSERT_FALSE(b.BindKey(Action::MoveForward, 0, KeyControl::Key(KeyCode::I)));
    rig.input->SetBindings(b);
    rig.Script(R"(
        1 key J down
        1 key I down
        2 key J up
        2 key I up
        2 key Space down
        2 key W down
        3 key Space up
        3 key W up
        5 key E tap
    )");
    rig.world->Run(2, 0.02f);  // frames 0 and 1
    EXPECT_TRUE(rig.input->GetButton(VirtualButton::Jump));
    EXPECT_EQ(rig.input->GetAxisRaw(VirtualAxis::Vertical), 1.0f);
    // Frame 2 releases the new keys and presses Space and W, the keys they replaced.
    rig.world->Run(1, 0.02f);  // the old keys do nothing now
    EXPECT_FALSE(rig.input->GetButton(VirtualButton::Jump));
    EXPECT_EQ(rig.input->GetAxisRaw(VirtualAxis::Vertical), 0.0f);

    rig.world->Run(2, 0.02f);
    // Frames 0 to 4 have run by now, so the capture is open before E is tapped on frame 5.
    rig.input->BeginCapture(Input::CaptureDevice::KeyboardMouse);
    bool pickedUp = false;
    // Covers frames 5 to 7 one at a time, because a tap is held for a single frame and a check
    // after the last one would miss it.
    for (int i = 0; i < 3; ++i) {
        rig.world->Run(1, 0.02f);
        pickedUp = pickedUp || rig.input->GetButton(VirtualButton::Pickup);
    }
    EXPECT_FALSE(pickedUp) << "a captured press is not played";
    const auto captured = rig.input->TakeCapture();
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->key, KeyControl::Key(KeyCode::E));
    EXPECT_FALSE(rig.input->capturing());
    // TakeCapture hands the press out once; a second call finds nothing.
    EXPECT_FALSE(rig.input->TakeCapture());
}

namespace {

// Returns the same sample on every read. The sample is there even when present is false, so a test
// can tell that availability follows present and not the data.
class FixedGyro final : public engine::input::GyroSource {
public:
    FixedGyro(bool present, GyroSample s) : present_(present), sample_(s) {}
    bool present() const override { return present_; }
    std::optional<GyroSample> Read() override { return sample_; }

private:
    bool present_;
    GyroSample sample_;
};

}  // namespace

TEST(Gyro, TurningTheDeviceLooksTheSameWayInEveryHold) {
    // One radian per second for half a second at sensitivity 2: one radian of look.
    constexpr float kOneRadian = engine::input::kGyroLookPerRadian;
    struct Case {
        const char* what;
        GyroFrame frame;
        common::Vec3 rate;
        common::Vec2 look;
    };
    // Positive look x is to the right and positive y is up. Between Controller and Landscape the
    // device's x and y rates change roles, and LandscapeFlipped reverses both signs of Landscape.
    // Rolling a pad must give no look.
    const Case cases[] = {
        {"a pad turned left", GyroFrame::Controller, {0, 1, 0}, {-kOneRadian, 0}},
        {"a pad tilted up", GyroFrame::Controller, {1, 0, 0}, {0, kOneRadian}},
        {"a pad rolled", GyroFrame::Controller, {0, 0, 1}, {0, 0}},
        {"an upright phone turned right", GyroFrame::Portrait, {0, -1, 0}, {kOneRadian, 0}},
        {"a landscape phone turned left", GyroFrame::Landscape, {1, 0, 0}, {-kOneRadian, 0}},
        {"a landscape phone tilted up", GyroFrame::Landscape, {0, -1, 0}, {0, kOneRadian}},
        {"a flipped phone turned left", GyroFrame::LandscapeFlipped, {-1, 0, 0}, {-kOneRadian, 0}},
        {"a flipped phone tilted up", GyroFrame::LandscapeFlipped, {0, 1, 0}, {0, kOneRadian}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const common::Vec2 d = engine::input::GyroLookDelta({c.rate, c.frame}, 0.5f, 2.0f);
        EXPECT_NEAR(d.x, c.look.x, 1e-3f);
        EXPECT_NEAR(d.y, c.look.y, 1e-3f);
    }
}

TEST(Gyro, OffByDefaultUnavailableWithoutASensorAndAddsToTheLookWhenOn) {
    RigWorld rig;
    EXPECT_FALSE(rig.input->gyroAvailable()) << "no sensor on a headless desktop";
    rig.input->SetGyroSource(std::make_unique<FixedGyro>(false, GyroSample{{0, -1, 0}}));
    EXPECT_FALSE(rig.input->gyroAvailable());

    rig.input->SetGyroSource(std::make_unique<FixedGyro>(true, GyroSample{{0, -1, 0}}));
    EXPECT_TRUE(rig.input->gyroAvailable());
    EXPECT_FALSE(rig.input->look().gyro);
    rig.world->Run(1, 0.02f);
    // The source is present and turning at this point, so the zero shows that the setting alone
    // keeps it out.
    EXPECT_EQ(rig.input->GetAxisRaw(VirtualAxis::MouseX), 0.0f) << "off by default";

    engine::input::LookSettings look;
    look.gyro = true;
    look.gyroSensitivity = 1.5f;
    look.invertY = true;  // the gyroscope follows the hand, inverted or not
    rig.input->SetLook(look);
    rig.input->SetGyroSource(std::make_unique<FixedGyro>(true, GyroSample{{1, -1, 0}}));
    rig.world->Run(1, 0.02f);
    // One frame at 1 rad/s is 0.02 radian, times sensitivity 1.5 gives 0.03 radian of look to the
    // right.
    EXPECT_NEAR(rig.input->GetAxisRaw(VirtualAxis::MouseX), engine::input::kGyroLookPerRadian * 1.5f * 0.02f, 1e-4f);
    // The same 0.03 radian upwards, still positive although invertY is set.
    EXPECT_NEAR(rig.input->GetAxisRaw(VirtualAxis::MouseY), engine::input::kGyroLookPerRadian * 1.5f * 0.02f, 1e-4f);
}

TEST(Bindings, AMenuThatTakesAPressTakesTheKeysThePlayerBound) {
    RigWorld rig;
    Bindings b = Bindings::Defaults();
    // Cancel is played by the Pause action, so both of its slots are rebound to see that each one
    // is used up.
    ASSERT_FALSE(b.BindKey(Action::Pause, 0, KeyControl::Key(KeyCode::P)));
    ASSERT_FALSE(b.BindKey(Action::Pause, 1, KeyControl::Mouse(2)));
    rig.input->SetBindings(b);
    rig.Script("1 key P tap\n1 mouse 2 tap\n");
    bool seen = false;
    auto& w = rig.world->CreateObject("Menu").AddComponent<inputtest::Watcher>();
    w.fn = [&](bool fixed) {
        // Acts only in the Update of frame 1, where both taps fall. The flag seen proves after the
        // run that this part was reached.
        if (fixed || rig.input->frame() != 1) return;
        seen = rig.input->GetButtonDown(VirtualButton::Cancel);
        // Using up the press of the button must also use up the key and the mouse button behind
        // it, or code that asks for P directly would react to the same press.
        rig.input->UseButtonDown(VirtualButton::Cancel);
        EXPECT_FALSE(rig.input->GetButtonDown(VirtualButton::Cancel));
        EXPECT_FALSE(rig.input->GetKeyDown(KeyCode::P));
        EXPECT_FALSE(rig.input->GetMouseButtonDown(2));
    };
    rig.world->Run(3, 0.02f);
    EXPECT_TRUE(seen) << "P and the middle button pause";
}
