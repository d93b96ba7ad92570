#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"
#include "tests/engine/input/InputTestWorld.h"

using common::Vec2;
using engine::input::TouchControls;
using engine::input::VirtualButton;
using inputtest::RigWorld;

namespace {

std::string At(std::int64_t frame, const std::string& cmd) { return std::to_string(frame) + " " + cmd + "\n"; }
std::string Pos(Vec2 p) {
    std::ostringstream s;
    s << p.x << " " << p.y;
    return s.str();
}
Vec2 CentreOf(const TouchControls& tc, VirtualButton b) {
    for (const auto& v : tc.buttons())
        if (v.button == b) return v.area.centre;
    ADD_FAILURE() << "button not shown";
    return {};
}

// A locked cursor: the game is being played, so every control takes part.
struct PlayingRig : RigWorld {
    PlayingRig() { input->SetCursorLocked(true); }
    void Step() { world->Step(0.02f); }
};

}  // namespace

TEST(TouchControls, TheMoveStickFloatsWhereTheThumbLandsAndStaysInTheUnitCircle) {
    PlayingRig rig;
    const float r = TouchControls::kStickRadiusOfHeight * 720;
    const Vec2 landing{300, 400};
    struct Case {
        Vec2 offset;  // screen pixels, y down
        float horizontal, vertical;
    };
    const float d = r / std::sqrt(2.0f);
    const Case cases[] = {
        {{r, 0}, 1, 0},       {{0, -r}, 0, 1},          {{r / 2, 0}, 0.5f, 0},
        {{3 * r, 0}, 1, 0},   {{d, -d}, 0.7071f, 0.7071f}, {{2 * r, 2 * r}, 0.7071f, -0.7071f},
    };
    std::string script = At(0, "touch down " + Pos(landing));
    for (size_t i = 0; i < std::size(cases); ++i) script += At(1 + i, "touch move " + Pos(landing + cases[i].offset));
    script += At(1 + std::size(cases), "touch up");
    rig.Script(script.c_str());

    rig.Step();
    EXPECT_EQ(rig.input->GetAxisRaw("Horizontal"), 0);
    for (const auto& c : cases) {
        rig.Step();
        SCOPED_TRACE("offset " + Pos(c.offset));
        EXPECT_NEAR(rig.input->GetAxisRaw("Horizontal"), c.horizontal, 1e-3f);
        EXPECT_NEAR(rig.input->GetAxisRaw("Vertical"), c.vertical, 1e-3f);
        EXPECT_TRUE(rig.input->touchControls().stickBase().has_value());
    }
    rig.Step();
    EXPECT_EQ(rig.input->GetAxisRaw("Horizontal"), 0);
    EXPECT_FALSE(rig.input->touchControls().stickBase().has_value());
}

TEST(TouchControls, DraggingOnTheRightHalfLooksInProportionToTheScreenHeight) {
    PlayingRig rig;
    rig.Script("0 touch down 1000 300\n1 touch move 1072 300\n2 touch move 1072 264\n3 touch up\n");
    rig.Step();
    EXPECT_EQ(rig.input->GetAxis("Mouse X"), 0);
    rig.Step();
    // 72 px of a 720 px screen at 100 per screen height.
    EXPECT_NEAR(rig.input->GetAxis("Mouse X"), 10.0f, 1e-4f);
    rig.Step();
    EXPECT_EQ(rig.input->GetAxis("Mouse X"), 0);
    EXPECT_NEAR(rig.input->GetAxis("Mouse Y"), 5.0f, 1e-4f);  // dragging up looks up
    EXPECT_EQ(rig.input->GetAxisRaw("Horizontal"), 0);
}

TEST(TouchControls, EachButtonPressesItsVirtualButton) {
    for (auto b : {VirtualButton::Jump, VirtualButton::Crouch, VirtualButton::Fire1, VirtualButton::Cancel,
                   VirtualButton::Pickup, VirtualButton::Drop}) {
        SCOPED_TRACE(std::string(engine::input::ButtonName(b)));
        PlayingRig rig;
        rig.Step();  // lays the controls out in play mode
        const Vec2 c = CentreOf(rig.input->touchControls(), b);
        rig.Script((At(2, "touch down " + Pos(c)) + At(4, "touch up")).c_str());
        std::vector<int> heldFrames;
        for (int f = 1; f <= 5; ++f) {
            rig.Step();
            for (int other = 0; other < engine::input::kButtonCount; ++other)
                if (rig.input->GetButton(static_cast<VirtualButton>(other)) && static_cast<VirtualButton>(other) != b)
                    ADD_FAILURE() << "another button is held";
            if (rig.input->GetButton(b)) heldFrames.push_back(f);
        }
        EXPECT_EQ(heldFrames, (std::vector<int>{2, 3}));
        EXPECT_EQ(rig.input->GetAxis("Mouse X"), 0);
    }
}

TEST(TouchControls, MoveLookAndFireWorkAtOnceWithOneFingerEach) {
    PlayingRig rig;
    rig.Step();
    const Vec2 fire = CentreOf(rig.input->touchControls(), VirtualButton::Fire1);
    rig.Script((At(1, "touch down 200 400 0") + At(1, "touch down 900 200 1") + At(1, "touch down " + Pos(fire) + " 2") +
                At(2, "touch move 300 400 0") + At(2, "touch move 936 200 1") + At(3, "touch up 1"))
                   .c_str());
    rig.Step();
    EXPECT_TRUE(rig.input->GetButton("Fire1"));
    rig.Step();
    EXPECT_TRUE(rig.input->GetButton("Fire1"));
    EXPECT_NEAR(rig.input->GetAxisRaw("Horizontal"), 1.0f, 1e-4f);
    EXPECT_NEAR(rig.input->GetAxis("Mouse X"), 5.0f, 1e-4f);
    rig.Step();  // the look finger lifts; the others stay
    EXPECT_TRUE(rig.input->GetButton("Fire1"));
    EXPECT_NEAR(rig.input->GetAxisRaw("Horizontal"), 1.0f, 1e-4f);
    EXPECT_EQ(rig.input->GetAxis("Mouse X"), 0);
}

TEST(TouchControls, TheyTakePartOnlyWhileTheGameHoldsTheCursor) {
    RigWorld rig;
    rig.world->Step(0.02f);
    const auto& tc = rig.input->touchControls();
    EXPECT_EQ(tc.mode(), TouchControls::Mode::Hidden);
    rig.Script("1 touch down 200 400\n2 touch up\n");
    rig.world->Run(2, 0.02f);
    EXPECT_EQ(rig.input->GetAxisRaw("Horizontal"), 0);
    EXPECT_FALSE(tc.stickBase().has_value());

    // Paused after play: only the pause button remains.
    rig.input->SetCursorLocked(true);
    rig.world->Step(0.02f);
    const Vec2 jump = CentreOf(tc, VirtualButton::Jump);
    const Vec2 pause = CentreOf(tc, VirtualButton::Cancel);
    rig.input->SetCursorLocked(false);
    rig.Script((At(5, "touch down " + Pos(jump) + " 0") + At(5, "touch down " + Pos(pause) + " 1")).c_str());
    rig.world->Run(2, 0.02f);
    EXPECT_EQ(tc.mode(), TouchControls::Mode::PauseOnly);
    EXPECT_FALSE(rig.input->GetButton("Jump"));
    EXPECT_TRUE(rig.input->GetButton("Cancel"));
    EXPECT_EQ(tc.buttons().size(), 1u);
}

TEST(TouchControls, ButtonsAreFingerSizedOnScreenAndApart) {
    struct Case {
        Vec2 screen;
        float dpi;
    };
    for (const Case c : {Case{{1280, 720}, 96}, Case{{2340, 1080}, 420}, Case{{800, 480}, 160}}) {
        SCOPED_TRACE(Pos(c.screen) + " at " + std::to_string(c.dpi));
        TouchControls tc;
        tc.Layout(c.screen, c.dpi);
        tc.SetMode(TouchControls::Mode::Full);
        const float minimum = std::max(64.0f, 9.0f / 25.4f * c.dpi);
        EXPECT_GE(tc.buttonDiameter(), minimum - 1e-3f);
        const auto buttons = tc.buttons();
        ASSERT_EQ(buttons.size(), 6u);
        for (size_t i = 0; i < buttons.size(); ++i) {
            const auto& a = buttons[i].area;
            EXPECT_GE(2 * a.radius, minimum - 1e-3f);
            EXPECT_GE(a.centre.x - a.radius, 0);
            EXPECT_GE(a.centre.y - a.radius, 0);
            EXPECT_LE(a.centre.x + a.radius, c.screen.x);
            EXPECT_LE(a.centre.y + a.radius, c.screen.y);
            // Thumb placement: pause top-left, the rest on the right half.
            if (buttons[i].button == VirtualButton::Cancel) EXPECT_LT(a.centre.y, c.screen.y / 2);
            else EXPECT_GT(a.centre.x, c.screen.x / 2);
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_GT((a.centre - buttons[j].area.centre).magnitude(), a.radius + buttons[j].area.radius);
        }
    }
}
