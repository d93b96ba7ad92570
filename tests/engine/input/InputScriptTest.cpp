/*
 * Checks how a text input script becomes timed actions and how bad text is refused. Each test
 * parses a script, mostly from a string literal, and asks At(frame) for the entries due on that
 * frame, comparing their kind, values and source line. Faults must surface as ContentError whose
 * text starts from the source name and line. One test goes through a real file, to cover Load as
 * well as Parse.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Reflection.h"
#include "engine/input/InputScript.h"
#include "engine/input/VirtualInput.h"

using engine::core::ContentError;
using engine::input::InputScript;
using Kind = InputScript::Action::Kind;

// Blank and comment lines count towards the line number: the second case has its bad entry after
// one of each and must report s:3.
TEST(InputScript, ParseErrorsNameTheSourceAndLine) {
    struct Case {
        const char* text;
        const char* message;  // expected in the error
    };
    const Case cases[] = {
        {"10 jump Jump", "s:1: unknown command \"jump\""},
        {"# comment\n\n3 press Jmp", "s:3: unknown button \"Jmp\""},
        {"x press Jump", "s:1: expected a frame"},
        {"-1 press Jump", "s:1: expected the first frame"},
        {"9-4 hold Fire1", "s:1: the range 9-4 ends before it starts"},
        {"2-4 press Jump", "s:1: \"press\" takes a single frame"},
        {"2-4 touch down 1 2", "s:1: \"touch\" takes a single frame"},
        {"1 axis Horizontal", "s:1: expected: axis NAME VALUE"},
        {"1 axis Sideways 1", "s:1: unknown axis \"Sideways\""},
        {"1 axis Horizontal fast", "s:1: expected the axis value as a finite number"},
        {"1 key Banana down", "s:1: unknown key \"Banana\""},
        {"1 key E sideways", "s:1: expected down, up, tap or hold"},
        {"1 mouse 3 down", "s:1: mouse buttons are 0"},
        {"1 touch down 5", "s:1: missing the Y pixel"},
        {"1 touch poke 5 5", "s:1: expected down, move or up"},
        {"1 look 1 2 3", "s:1: unexpected \"3\""},
        {"1 tap", "s:1: missing a button name"},
        // Numbers that would poison the player's state, and frames past any run.
        {"1 axis Horizontal nan", "s:1: expected the axis value as a finite number"},
        {"1 look inf 0", "s:1: expected the X delta as a finite number"},
        {"1 look 0 -infinity", "s:1: expected the Y delta as a finite number"},
        {"1 look 1e39 0", "s:1: expected the X delta as a finite number"},
        {"1 look 2e6 0", "s:1: expected the X delta as a finite number within ±1000000"},
        {"1 touch down NaN 5", "s:1: expected the X pixel as a finite number"},
        {"1 touch move 5 inf", "s:1: expected the Y pixel as a finite number"},
        {"100000001 press Jump", "s:1: expected a frame as a whole number 0..100000000"},
        {"0-99999999999999999999 look 0 0", "s:1: expected the last frame as a whole number"},
        {"1 touch down 1 1 10", "s:1: expected a finger as a whole number 0..9"},
    };
    // Messages are matched as substrings, so the table may hold just the telling start of a longer
    // one. Only ContentError is caught; another exception type leaves the loop and fails the test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            InputScript::Parse(c.text, "s");
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(InputScript, RangesAndTapsExpandToDownAndUpFrames) {
    const auto s = InputScript::Parse(R"(
        20-40 hold Fire1
        50 tap Pickup   # trailing comment
        5-30 axis Horizontal -1
        3-4 look 5 0
        60 touch up 2
        61 touch up 10 20
        62 touch down 1.5 2.5 3
        0 axis Mouse X 0.5
    )");
    auto at = [&](std::int64_t f) {
        std::vector<Kind> kinds;
        for (const auto& e : s.At(f)) kinds.push_back(e.action.kind);
        return kinds;
    };
    // Frame 20 also lies inside 5-30 axis, yet only the button shows: an axis range acts on its
    // first frame and on the one after its last, while a look range is listed on each of its
    // frames.
    EXPECT_EQ(at(20), std::vector<Kind>{Kind::ButtonDown});
    EXPECT_EQ(at(41), std::vector<Kind>{Kind::ButtonUp});
    EXPECT_EQ(at(50), std::vector<Kind>{Kind::ButtonDown});
    EXPECT_EQ(at(51), std::vector<Kind>{Kind::ButtonUp});
    EXPECT_EQ(at(31), std::vector<Kind>{Kind::Axis});  // back to 0
    EXPECT_EQ(s.At(31)[0].action.x, 0.0f);
    EXPECT_EQ(at(3), std::vector<Kind>{Kind::Look});
    EXPECT_EQ(at(4), std::vector<Kind>{Kind::Look});
    EXPECT_TRUE(at(2).empty());

    // touch up [X Y] [FINGER]
    EXPECT_EQ(s.At(60)[0].action.index, 2);
    // A lone number after "touch up" is the finger, two are the position, so "2" gives finger 2
    // without a position and "10 20" a position for finger 0.
    EXPECT_FALSE(s.At(60)[0].action.hasPosition);
    EXPECT_EQ(s.At(61)[0].action.index, 0);
    EXPECT_TRUE(s.At(61)[0].action.hasPosition);
    const auto down = s.At(62)[0].action;  // At gives a fresh list: keep a copy
    EXPECT_EQ(down.index, 3);
    EXPECT_FLOAT_EQ(down.x, 1.5f);
    EXPECT_FLOAT_EQ(down.y, 2.5f);
    // Axis names with a space.
    EXPECT_EQ(s.At(0)[0].action.index, static_cast<int>(engine::input::VirtualAxis::MouseX));
    // Entries of one frame keep file order; the line is kept for messages.
    EXPECT_EQ(s.At(5)[0].line, 4);
}

TEST(InputScript, LoadReportsAMissingFile) {
    EXPECT_THROW(InputScript::Load("/nonexistent/input.txt"), ContentError);
    const auto path = std::filesystem::temp_directory_path() / "kinetic-input-script-test.txt";
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before Load opens it.
    std::ofstream(path) << "1 tap Jump\n2 quit\n";
    const auto s = InputScript::Load(path);
    EXPECT_EQ(s.At(1).size(), 1u);
    EXPECT_EQ(s.At(2).size(), 2u);  // the tap's release and the quit
    std::filesystem::remove(path);
    // A directory exists but holds no script text, and must give the same error type as a missing
    // file.
    EXPECT_THROW(InputScript::Load(std::filesystem::temp_directory_path()), ContentError);
}

// A range is one entry: the longest a script may name costs no more than a short one.
TEST(InputScript, ALongLookRangeIsOneEntryActiveOnEachOfItsFrames) {
    const auto s = InputScript::Parse("0-99999999 look 1 -2\n5 tap Jump\n3-7 look 0.5 0\n");
    for (std::int64_t f : {0LL, 99999999LL}) {
        SCOPED_TRACE(f);
        ASSERT_EQ(s.At(f).size(), 1u);
        EXPECT_EQ(s.At(f)[0].action.kind, Kind::Look);
        EXPECT_FLOAT_EQ(s.At(f)[0].action.y, -2.0f);
    }
    // The range is inclusive: 99999999 is its last active frame and the next one has nothing.
    EXPECT_TRUE(s.At(100000000).empty());
    // In file order on a frame several lines share.
    std::vector<int> lines;
    for (const auto& e : s.At(5)) lines.push_back(e.line);
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 3}));
    // By frame 8 the tap (down on 5, up on 6) and the 3-7 look are over, which leaves the long
    // look alone.
    EXPECT_EQ(s.At(8).size(), 1u);
}
