/*
 * Checks the on-screen touch controls at two levels. The first tests play scripted fingers through
 * a whole input rig and read the resulting axes and buttons, one script frame per world step,
 * counted from 0. The later ones drive a TouchControls object directly: Layout gives it a screen,
 * SetMode decides what it shows, then Press, Move and Release act as fingers. The last group
 * covers the player's own layout, with its clamping, mirroring and text form.
 */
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

// Builds one script line, newline included, so that calls can be joined into a script with +.
std::string At(std::int64_t frame, const std::string& cmd) { return std::to_string(frame) + " " + cmd + "\n"; }
// Streams print six significant digits by default, so 353.55339 becomes 353.553. Checks on
// positions sent through a script need a tolerance for that.
std::string Pos(Vec2 p) {
    std::ostringstream s;
    s << p.x << " " << p.y;
    return s.str();
}
// Searches the buttons shown at the moment, so the controls must already be laid out in a mode
// that shows this one. Otherwise the test is marked failed and a default point comes back, which
// lets the caller run on.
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
    // The offsets below are multiples of the radius, so the test holds whatever size the stick has
    // on this screen. A radius of zero would fold all of them onto the landing point, hence the
    // assertion.
    const float r = rig.input->touchControls().stickRadius();
    ASSERT_GT(r, 0);
    const Vec2 landing{300, 400};
    struct Case {
        Vec2 offset;  // screen pixels, y down
        float horizontal, vertical;
    };
    // The diagonal offset (d, -d) has length r, exactly on the rim. (2r, 2r) is about 2.83r long
    // and must be shortened to length 1 with its direction kept, giving 0.7071 on each axis rather
    // than 1 and 1. Screen y grows downwards, so a positive y offset gives a negative Vertical.
    const float d = r / std::sqrt(2.0f);
    const Case cases[] = {
        {{r, 0}, 1, 0},       {{0, -r}, 0, 1},          {{r / 2, 0}, 0.5f, 0},
        {{3 * r, 0}, 1, 0},   {{d, -d}, 0.7071f, 0.7071f}, {{2 * r, 2 * r}, 0.7071f, -0.7071f},
    };
    // Frame 0 lands the finger, frames 1 to 6 each try one case and frame 7 lifts it. The steps
    // below follow the same order, one per frame.
    std::string script = At(0, "touch down " + Pos(landing));
    for (size_t i = 0; i < std::size(cases); ++i) script += At(1 + i, "touch move " + Pos(landing + cases[i].offset));
    script += At(1 + std::size(cases), "touch up");
    rig.Script(script.c_str());

    rig.Step();
    // Landing alone gives no movement, because the stick is centred under the thumb; only the
    // distance dragged from there counts.
    EXPECT_EQ(rig.input->GetAxisRaw("Horizontal"), 0);
    for (const auto& c : cases) {
        rig.Step();
        SCOPED_TRACE("offset " + Pos(c.offset));
        EXPECT_NEAR(rig.input->GetAxisRaw("Horizontal"), c.horizontal, 1e-3f);
        EXPECT_NEAR(rig.input->GetAxisRaw("Vertical"), c.vertical, 1e-3f);
        EXPECT_TRUE(rig.input->touchControls().stickBase().has_value());
    }
    // Lifting the finger must both centre the axes and take the base away, so that the next
    // landing can place it afresh.
    rig.Step();
    EXPECT_EQ(rig.input->GetAxisRaw("Horizontal"), 0);
    EXPECT_FALSE(rig.input->touchControls().stickBase().has_value());
}

TEST(TouchControls, DraggingOnTheRightHalfLooksInProportionToTheScreenHeight) {
    PlayingRig rig;
    // Each move changes one coordinate, so the two look axes can be checked apart: 72 px to the
    // right on frame 1, then 36 px up on frame 2.
    rig.Script("0 touch down 1000 300\n1 touch move 1072 300\n2 touch move 1072 264\n3 touch up\n");
    rig.Step();
    EXPECT_EQ(rig.input->GetAxis("Mouse X"), 0);
    rig.Step();
    // 72 px of a 720 px screen at 100 per screen height.
    EXPECT_NEAR(rig.input->GetAxis("Mouse X"), 10.0f, 1e-4f);
    rig.Step();
    // The look axes carry the movement of the current frame only. The 72 px of the frame before
    // must not show again, and the 36 px up give 36 / 720 * 100 = 5 on the other axis.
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
        // The world has run frame 0, so f in the loop below equals the script's frame number.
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
        // The button is held from the frame of the landing up to, but not including, the frame of
        // the lift: down on 2 and up on 4 gives 2 and 3.
        EXPECT_EQ(heldFrames, (std::vector<int>{2, 3}));
        EXPECT_EQ(rig.input->GetAxis("Mouse X"), 0);
    }
}

TEST(TouchControls, MoveLookAndFireWorkAtOnceWithOneFingerEach) {
    PlayingRig rig;
    rig.Step();
    const Vec2 fire = CentreOf(rig.input->touchControls(), VirtualButton::Fire1);
    // The last number on each line is the finger. Finger 0 moves, 1 looks and 2 fires, and each
    // must keep its role until it lifts, whatever the others do.
    rig.Script((At(1, "touch down 200 400 0") + At(1, "touch down 900 200 1") + At(1, "touch down " + Pos(fire) + " 2") +
                At(2, "touch move 300 400 0") + At(2, "touch move 936 200 1") + At(3, "touch up 1"))
                   .c_str());
    rig.Step();
    EXPECT_TRUE(rig.input->GetButton("Fire1"));
    rig.Step();
    EXPECT_TRUE(rig.input->GetButton("Fire1"));
    EXPECT_NEAR(rig.input->GetAxisRaw("Horizontal"), 1.0f, 1e-4f);
    // The look finger went 36 px sideways: 36 / 720 * 100 = 5.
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
    // Both centres are read while all the controls show, since Jump is no longer listed once the
    // cursor is freed. Pressing the stored pause position later also relies on that button keeping
    // its place between the two modes.
    const Vec2 jump = CentreOf(tc, VirtualButton::Jump);
    const Vec2 pause = CentreOf(tc, VirtualButton::Cancel);
    rig.input->SetCursorLocked(false);
    // Frames 0 to 3 have run, so the two steps below are 4 and 5. The fingers land one frame after
    // the cursor was freed, when the mode has already changed.
    rig.Script((At(5, "touch down " + Pos(jump) + " 0") + At(5, "touch down " + Pos(pause) + " 1")).c_str());
    rig.world->Run(2, 0.02f);
    EXPECT_EQ(tc.mode(), TouchControls::Mode::PauseOnly);
    EXPECT_FALSE(rig.input->GetButton("Jump"));
    EXPECT_TRUE(rig.input->GetButton("Cancel"));
    EXPECT_EQ(tc.buttons().size(), 1u);
}

namespace {

// Phone densities (1, 2 and 3 pixels per dp) at the shapes of 16:9, 19.5:9 and 21:9
// phones, with and without a cut-out.
struct Screen {
    Vec2 size;
    float dpi;
    engine::render::SafeAreaInsets safe;
};
// Three densities times three sizes times two sets of insets make 18 screens.
std::vector<Screen> PhoneScreens() {
    std::vector<Screen> out;
    for (const float dpi : {160.0f, 320.0f, 480.0f})
        for (const Vec2 size : {Vec2{1280, 720}, Vec2{2340, 1080}, Vec2{2520, 1080}})
            for (const engine::render::SafeAreaInsets safe : {engine::render::SafeAreaInsets{},
                                                              engine::render::SafeAreaInsets{110, 0, 40, 60}})
                out.push_back({size, dpi, safe});
    return out;
}
std::string Describe(const Screen& c) {
    return Pos(c.size) + " at " + std::to_string(int(c.dpi)) + " dpi, insets " + std::to_string(int(c.safe.left));
}

// Takes a box by its centre and full size and compares its four edges with the screen less the
// insets. The small slack absorbs float rounding.
void ExpectInsideSafeArea(TouchControls::Box a, const Screen& c) {
    EXPECT_GE(a.centre.x - a.size.x / 2, c.safe.left - 1e-3f);
    EXPECT_GE(a.centre.y - a.size.y / 2, c.safe.top - 1e-3f);
    EXPECT_LE(a.centre.x + a.size.x / 2, c.size.x - c.safe.right + 1e-3f);
    EXPECT_LE(a.centre.y + a.size.y / 2, c.size.y - c.safe.bottom + 1e-3f);
}

}  // namespace

TEST(TouchControls, EveryControlIsFingerSizedInsideTheSafeAreaAndApart) {
    for (const Screen& c : PhoneScreens()) {
        SCOPED_TRACE(Describe(c));
        TouchControls tc;
        tc.Layout(c.size, c.dpi, c.safe);
        tc.SetMode(TouchControls::Mode::Full);
        // 48 dp in pixels, with 160 dpi as one pixel per dp: at 480 dpi this is 144.
        const float minimum = 48 * c.dpi / 160;
        // Goes through all the controls, the stick and look zones included, while buttons() below
        // lists just the six round ones.
        for (int i = 0; i < engine::input::kTouchControlCount; ++i) {
            const auto a = tc.AreaOf(static_cast<engine::input::TouchControl>(i));
            EXPECT_GE(std::min(a.size.x, a.size.y), minimum - 1e-3f);
            ExpectInsideSafeArea(a, c);
        }
        const auto buttons = tc.buttons();
        ASSERT_EQ(buttons.size(), 6u);
        for (size_t i = 0; i < buttons.size(); ++i) {
            const auto& a = buttons[i].area;
            // Thumb placement: pause top-left, the rest on the right half.
            const float midX = (c.safe.left + c.size.x - c.safe.right) / 2;
            if (buttons[i].button == VirtualButton::Cancel) EXPECT_LT(a.centre.y, c.size.y / 2);
            else EXPECT_GT(a.centre.x, midX);
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_GT((a.centre - buttons[j].area.centre).magnitude(), a.radius + buttons[j].area.radius);
        }
        // The stick's base stays whole inside the safe area wherever the thumb lands.
        tc.Press(0, {c.safe.left + 1, c.size.y - c.safe.bottom - 1});
        ASSERT_TRUE(tc.stickBase());
        const auto base = *tc.stickBase();
        ExpectInsideSafeArea({base.centre, {2 * base.radius, 2 * base.radius}}, c);
    }
}

// ---- the player's layout ----------------------------------------------------------

using engine::input::TouchControl;
using engine::input::TouchLayout;

TEST(TouchLayoutEditing, AControlDraggedOffScreenIsClampedInside) {
    const Screen c{{2340, 1080}, 480, {110, 0, 40, 60}};
    TouchControls tc;
    tc.Layout(c.size, c.dpi, c.safe);
    tc.SetEditing(true);
    tc.SetMode(TouchControls::Mode::Edit);
    const Vec2 jump = tc.AreaOf(TouchControl::Jump).centre;
    // A press on the control's centre takes hold of it and selects it. Finger 3 then owns the
    // drag, so Move and Release must name the same finger.
    ASSERT_TRUE(tc.Press(3, jump));
    EXPECT_EQ(tc.selected(), TouchControl::Jump);
    // Past the lower right corner, past the upper left one, then straight up. Each target must
    // leave the whole button inside and the stored centre a fraction between 0 and 1.
    for (const Vec2 to : {Vec2{5000, 5000}, Vec2{-400, -300}, Vec2{jump.x, -9000}}) {
        SCOPED_TRACE(Pos(to));
        tc.Move(3, to);
        ExpectInsideSafeArea(tc.AreaOf(TouchControl::Jump), c);
        const auto& p = tc.layout()[TouchControl::Jump];
        EXPECT_TRUE(p.centre.x >= 0 && p.centre.x <= 1 && p.centre.y >= 0 && p.centre.y <= 1);
    }
    tc.Release(3);
    // The last drag went to the top edge, where the button now rests against it.
    EXPECT_NEAR(tc.AreaOf(TouchControl::Jump).centre.y - tc.AreaOf(TouchControl::Jump).size.y / 2, c.safe.top, 1e-2f);
    EXPECT_TRUE(tc.customised());
    // A stored layout that puts a zone beyond the edge comes back inside too.
    TouchLayout wide = tc.layout();
    // Centred on the lower right corner at the largest size, so without clamping about three
    // quarters of the zone would lie off the screen.
    wide[TouchControl::Look] = {{1, 1}, 1.6f, 1};
    tc.SetLayout(wide);
    ExpectInsideSafeArea(tc.AreaOf(TouchControl::Look), c);
}

TEST(TouchLayoutEditing, SizesStayWithinTheirLimitsAndNeverBelowFingerSize) {
    for (const float dpi : {160.0f, 480.0f}) {
        SCOPED_TRACE(dpi);
        TouchControls tc;
        tc.Layout({2340, 1080}, dpi);
        // The width at the default size, read before SetSize changes it; the expected widths below
        // are multiples of it.
        const float standard = tc.AreaOf(TouchControl::Fire).size.x;
        struct Case {
            float asked, kept;
        };
        for (const Case k : {Case{0.1f, 0.6f}, Case{0.8f, 0.8f}, Case{1.6f, 1.6f}, Case{9, 1.6f}}) {
            tc.SetSize(TouchControl::Fire, k.asked);
            EXPECT_FLOAT_EQ(tc.layout()[TouchControl::Fire].size, k.kept);
            // Two limits act one after the other. The factor is kept within 0.6 to 1.6 and stored
            // that way; the drawn width then never falls below 48 dp, which is 144 px at 480 dpi,
            // even where the stored factor asks for less.
            EXPECT_NEAR(tc.AreaOf(TouchControl::Fire).size.x, std::max(standard * k.kept, 48 * dpi / 160), 1e-2f);
        }
        tc.SetOpacity(TouchControl::Jump, 0);
        EXPECT_FLOAT_EQ(tc.layout()[TouchControl::Jump].opacity, TouchLayout::kMinOpacity);
        tc.SetOpacity(TouchControl::Jump, 3);
        EXPECT_FLOAT_EQ(tc.layout()[TouchControl::Jump].opacity, 1);
    }
}

TEST(TouchLayoutEditing, TheLeftHandedLayoutMirrorsEveryControl) {
    const Vec2 screen{2520, 1080};
    TouchControls tc;
    tc.Layout(screen, 320);
    const TouchLayout right = tc.layout();
    tc.SetLayout(right.Mirrored());
    for (int i = 0; i < engine::input::kTouchControlCount; ++i) {
        const auto c = static_cast<TouchControl>(i);
        SCOPED_TRACE(std::string(engine::input::TouchControlName(c)));
        // An untouched instance on the same screen supplies the unmirrored areas. There are no
        // insets, so the mirror line is the screen's middle: a centre at x = 2000 of 2520 belongs
        // at 520, with y unchanged.
        TouchControls standard;
        standard.Layout(screen, 320);
        const auto before = standard.AreaOf(c), after = tc.AreaOf(c);
        EXPECT_NEAR(after.centre.x, screen.x - before.centre.x, 1e-2f);
        EXPECT_NEAR(after.centre.y, before.centre.y, 1e-2f);
    }
    // Moving now plays on the right half, looking on the left.
    tc.SetMode(TouchControls::Mode::Full);
    tc.Press(0, {2000, 500});
    EXPECT_TRUE(tc.stickBase().has_value());
    tc.Press(1, {400, 500});
    tc.Move(1, {430, 500});
    // The raw drag in pixels, 430 - 400. The scaling by screen height seen in the rig's Mouse X is
    // not part of it.
    EXPECT_FLOAT_EQ(tc.TakeLookDelta().x, 30);
}

TEST(TouchLayoutText, ALayoutSurvivesItsTextExactly) {
    TouchControls tc;
    tc.Layout({2340, 1080}, 420);
    TouchLayout l = tc.layout().Mirrored();
    // These fractions need more than six digits, so a layout written at the default stream
    // precision would come back slightly different and fail the exact comparison below.
    l[TouchControl::Fire] = {{0.123456789f, 0.987654321f}, 1.37f, 0.45f};
    std::string why;
    const auto back = TouchLayout::FromText(l.ToText(), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, l);
}

TEST(TouchLayoutText, DamagedTextIsRefusedWithTheReason) {
    TouchControls tc;
    // A TouchControls that was never given a screen already has a complete layout, which serves as
    // the valid text to damage.
    const std::string good = tc.layout().ToText();
    struct Case {
        std::string text, reason;
    };
    // Cuts the text at its last separator, which drops Pause because it is written last.
    std::string withoutPause = good.substr(0, good.rfind(';'));
    std::string doubled = good + ";Jump 0.5 0.5 1 1";
    std::string tooBig = good;
    // Gives "Fire 0.5 0.5 7 1;Fire " followed by the old values. The text breaks two rules, and
    // the range must be reported before the repeat is reached. Unlike SetSize, reading text
    // refuses a size of 7 instead of clamping it.
    tooBig.replace(tooBig.find("Fire ") + 5, 0, "0.5 0.5 7 1;Fire ");  // Fire twice, the first too big
    for (const Case& c : {Case{"", "Stick is missing"}, Case{withoutPause, "Pause is missing"},
                          Case{doubled, "Jump appears twice"}, Case{"Stick 0.2 0.5 1", "is not NAME X Y SIZE OPACITY"},
                          Case{"Thumb 0.2 0.5 1 1", "no control named \"Thumb\""},
                          Case{"Stick nan 0.5 1 1", "is not NAME"}, Case{"Stick 0.2 0.5 1 1 1", "is not NAME"},
                          Case{tooBig, "Fire has a value out of range"}}) {
        SCOPED_TRACE(c.text);
        std::string why;
        EXPECT_FALSE(TouchLayout::FromText(c.text, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}
