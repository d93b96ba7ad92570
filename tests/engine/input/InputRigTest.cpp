/*
 * Checks the scripted input rig frame by frame: button edges, raw and eased axes, direct key
 * queries, quitting, the cursor, and recording with playback. A script line names a frame or a
 * range of frames, and a Watcher component reads the rig from inside the world's Update and fixed
 * steps, so the tests see what game code would see on that frame. The results are gathered in
 * locals captured by reference and compared once the run is over. Frames are numbered from 0.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerSink.h"
#include "tests/engine/input/InputTestWorld.h"

using engine::input::Input;
using engine::input::KeyCode;
using inputtest::RigWorld;
using inputtest::Watcher;

namespace {

// Per frame: which named buttons read held / went down / went up in Update.
struct ButtonLog {
    std::map<std::string, std::set<std::int64_t>> held, down, up;
};

// The watcher stays in the world and refers to the local log, so a rig should not be run again
// after this returns.
ButtonLog RunAndLog(RigWorld& rig, const std::vector<std::string>& names, int frames) {
    ButtonLog log;
    auto& w = rig.world->CreateObject("Watcher").AddComponent<Watcher>();
    w.fn = [&](bool fixed) {
        // Fixed steps are left out, so each frame is logged once, however many steps it holds.
        if (fixed) return;
        const auto f = rig.input->frame();
        for (const auto& n : names) {
            if (rig.input->GetButton(n)) log.held[n].insert(f);
            if (rig.input->GetButtonDown(n)) log.down[n].insert(f);
            if (rig.input->GetButtonUp(n)) log.up[n].insert(f);
        }
    };
    rig.world->Run(frames, 0.02f);
    return log;
}

// Both ends are included: Frames(10, 11) is {10, 11}. If last is below first, the set is empty.
std::set<std::int64_t> Frames(std::int64_t first, std::int64_t last) {
    std::set<std::int64_t> s;
    for (auto f = first; f <= last; ++f) s.insert(f);
    return s;
}

}  // namespace

TEST(InputRig, ScriptedButtonsGoDownAndUpOnTheirExactFrames) {
    RigWorld rig;
    rig.Script(R"(
        # press/release, hold ranges, taps, keys that feed buttons
        10 press Jump
        12 release Jump
        20-22 hold Fire1
        30 tap Pickup
        35 press Crouch
        35 release Crouch     # pressed and released in one frame: held for that frame
        40 key E down
        41 key E up
        44 key Q tap
        46 mouse 0 tap        # the left mouse button fires
    )");
    const auto log = RunAndLog(rig, {"Jump", "Fire1", "Pickup", "Crouch", "Drop", "Cancel"}, 60);

    struct Expect {
        const char* button;
        std::set<std::int64_t> held, down, up;
    };
    // The up edge falls on the first frame that is no longer held. Jump is pressed on 10 and
    // released on 12, so it is held on 10 and 11 and goes up on 12; a hold over 20-22 goes up on
    // 23. A press and release within frame 35 still gives one held frame, with the up edge on 36.
    // Pickup and Fire1 collect events from both named buttons and keys.
    const Expect table[] = {
        {"Jump", Frames(10, 11), {10}, {12}},
        {"Fire1", {20, 21, 22, 46}, {20, 46}, {23, 47}},
        {"Pickup", {30, 40}, {30, 40}, {31, 41}},
        {"Crouch", {35}, {35}, {36}},
        {"Drop", {44}, {44}, {45}},
        {"Cancel", {}, {}, {}},
    };
    for (const auto& e : table) {
        SCOPED_TRACE(e.button);
        EXPECT_EQ(log.held.count(e.button) ? log.held.at(e.button) : std::set<std::int64_t>{}, e.held);
        EXPECT_EQ(log.down.count(e.button) ? log.down.at(e.button) : std::set<std::int64_t>{}, e.down);
        EXPECT_EQ(log.up.count(e.button) ? log.up.at(e.button) : std::set<std::int64_t>{}, e.up);
    }
}

TEST(InputRig, ScriptedAxesHoldTheirValuesAndLookLastsOneFrame) {
    RigWorld rig;
    rig.Script(R"(
        0 axis Vertical 1
        5-7 axis Horizontal -1
        9 axis Vertical 0
        12 look 5 -2
        14-15 axis Mouse X 3
    )");
    std::map<std::int64_t, std::vector<float>> seen;
    auto& w = rig.world->CreateObject("Watcher").AddComponent<Watcher>();
    w.fn = [&](bool fixed) {
        if (fixed) return;
        auto& in = *rig.input;
        // Mouse X and Y are read through GetAxis and still match the script exactly, so unlike
        // Horizontal they are not eased.
        seen[in.frame()] = {in.GetAxisRaw("Horizontal"), in.GetAxisRaw("Vertical"), in.GetAxis("Mouse X"),
                            in.GetAxis("Mouse Y")};
    };
    rig.world->Run(18, 0.02f);

    struct Row {
        std::int64_t frame;
        std::vector<float> axes;  // Horizontal, Vertical, Mouse X, Mouse Y
    };
    // An axis set on a single frame holds until it is changed: Vertical is 1 from 0 to 8 and 0
    // from 9 on. An axis given a range falls back to 0 after it, as Horizontal does on 8, and look
    // is gone on 13.
    const Row rows[] = {
        {0, {0, 1, 0, 0}},  {4, {0, 1, 0, 0}},  {5, {-1, 1, 0, 0}}, {7, {-1, 1, 0, 0}},  {8, {0, 1, 0, 0}},
        {9, {0, 0, 0, 0}},  {12, {0, 0, 5, -2}}, {13, {0, 0, 0, 0}}, {14, {0, 0, 3, 0}}, {15, {0, 0, 3, 0}},
        {16, {0, 0, 0, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("frame " + std::to_string(r.frame));
        EXPECT_EQ(seen.at(r.frame), r.axes);
    }
}

TEST(InputRig, EasedAxesRampTowardTheRawValueAndSnapOnReversal) {
    RigWorld rig;
    rig.Script("0-9 axis Horizontal 1\n10-19 axis Horizontal -1\n");
    // One entry per Update, so the index is the frame number.
    std::vector<float> eased;
    auto& w = rig.world->CreateObject("Watcher").AddComponent<Watcher>();
    w.fn = [&](bool fixed) {
        if (!fixed) eased.push_back(rig.input->GetAxis("Horizontal"));
    };
    rig.world->Run(20, 0.1f);
    // 3 units per second: 0.3 per 0.1 s frame, capped at the raw value.
    EXPECT_NEAR(eased[0], 0.3f, 1e-5f);
    EXPECT_NEAR(eased[2], 0.9f, 1e-5f);
    // The fourth step would reach 1.2 and is capped at 1.
    EXPECT_FLOAT_EQ(eased[3], 1.0f);
    // Reversal starts again from 0 instead of sweeping through it.
    EXPECT_NEAR(eased[10], -0.3f, 1e-5f);
}

// Edges belong to frames: a frame with no fixed step still shows the press to Update,
// and a frame with two fixed steps shows it to both of them and to Update once.
TEST(InputRig, WentDownIsSeenByOneFrameWhateverItsFixedSteps) {
    struct Case {
        float dt;
        int expectedFixedStepsInPressFrame;
    };
    // At 0.01 s a fixed step comes on every second frame: frame 1 fills up 0.02 s and steps, frame
    // 2 has only 0.01 s and does not. At 0.04 s each frame has two.
    for (const Case c : {Case{0.01f, 0}, Case{0.04f, 2}}) {
        SCOPED_TRACE("dt " + std::to_string(c.dt));
        RigWorld rig;
        rig.Script("2 tap Jump\n");
        int updatesSeeingDown = 0, fixedSeeingDown = 0, fixedStepsInPressFrame = 0, fixedSeeingDownElsewhere = 0;
        auto& w = rig.world->CreateObject("Watcher").AddComponent<Watcher>();
        w.fn = [&](bool fixed) {
            const bool down = rig.input->GetButtonDown("Jump");
            const bool pressFrame = rig.input->frame() == 2;
            if (fixed) {
                fixedStepsInPressFrame += pressFrame;
                fixedSeeingDown += down && pressFrame;
                // Catches an edge that is carried over to a later fixed step, which could happen
                // in the 0.01 case, where the press frame itself has none.
                fixedSeeingDownElsewhere += down && !pressFrame;
            } else {
                updatesSeeingDown += down;
            }
        };
        rig.world->Run(8, c.dt);
        // Confirms the setup first; without the intended number of steps in the press frame the
        // checks below would prove little.
        EXPECT_EQ(fixedStepsInPressFrame, c.expectedFixedStepsInPressFrame);
        EXPECT_EQ(updatesSeeingDown, 1);
        EXPECT_EQ(fixedSeeingDown, c.expectedFixedStepsInPressFrame);
        EXPECT_EQ(fixedSeeingDownElsewhere, 0);
    }
}

TEST(InputRig, KeysFromTheScriptAnswerDirectQueries) {
    RigWorld rig;
    // The line for frame 5 stands before the one for frame 4, so the script need not be in frame
    // order.
    rig.Script("3 key LeftShift down\n5 key LeftShift up\n4 key Escape tap\n");
    std::vector<std::string> events;
    auto& w = rig.world->CreateObject("Watcher").AddComponent<Watcher>();
    w.fn = [&](bool fixed) {
        if (fixed) return;
        auto& in = *rig.input;
        const auto f = std::to_string(in.frame());
        if (in.GetKeyDown(KeyCode::LeftShift)) events.push_back(f + " shift down");
        if (in.GetKey(KeyCode::LeftShift)) events.push_back(f + " shift held");
        if (in.GetKeyUp(KeyCode::LeftShift)) events.push_back(f + " shift up");
        if (in.GetKeyDown(KeyCode::Escape)) events.push_back(f + " escape down");
        if (in.GetButtonDown("Cancel")) events.push_back(f + " cancel down");
    };
    rig.world->Run(7, 0.02f);
    // Within a frame the entries follow the order of the queries above. Escape answers as a key
    // and also feeds Cancel, and on the release frame the key is no longer held.
    EXPECT_EQ(events, (std::vector<std::string>{"3 shift down", "3 shift held", "4 shift held", "4 escape down",
                                                "4 cancel down", "5 shift up"}));
}

TEST(InputRig, ScriptedQuitStopsTheRunAfterItsFrame) {
    RigWorld rig;
    rig.Script("4 quit\n");
    rig.world->Run(100, 0.02f);
    EXPECT_TRUE(rig.world->quitRequested());
    // Frames 0 to 4 make five: the frame with the quit is finished, and the other 95 are never
    // run.
    EXPECT_EQ(rig.world->time().frameCount, 5u);
}

TEST(InputRig, EachSceneStartsWithAFreeCursor) {
    RigWorld rig;
    // Sets the opposite of both expected values, so the checks after the load can only pass if the
    // load resets them.
    rig.input->SetCursorLocked(true);
    rig.input->SetCursorVisible(false);
    rig.world->scenes().LoadNowFromJson(engine::core::Json::parse(R"({"objects": []})"), "Empty");
    EXPECT_FALSE(rig.input->cursorLocked());
    EXPECT_TRUE(rig.input->cursorVisible());
}

namespace {

// Takes the pointers that land on the left strip of the screen, like a column of menu
// buttons, and notes what it was told.
struct StripSink : engine::input::PointerSink {
    std::vector<std::string>* events = nullptr;
    std::int64_t* frame = nullptr;
    std::set<int> mine;
    static std::string At(const char* what, std::int64_t f, common::Vec2 p) {
        return std::to_string(f) + " " + what + " " + std::to_string(p.x) + "," + std::to_string(p.y);
    }
    // Returning true claims the pointer for the UI; false, for x of 100 or more, leaves it to the
    // touch controls.
    bool PointerDown(int id, common::Vec2 p) override {
        if (p.x >= 100) return false;
        mine.insert(id);
        events->push_back(At("down", *frame, p));
        return true;
    }
    // Notes the move without looking at the id, so a move of a pointer that was not claimed would
    // show up as an extra line.
    void PointerMove(int, common::Vec2 p) override { events->push_back(At("move", *frame, p)); }
    void PointerUp(int id, common::Vec2 p) override {
        mine.erase(id);
        events->push_back(At("up", *frame, p));
    }
};

// Everything the game can read from the rig on each frame, as one line per frame, and
// what the UI was told.
std::vector<std::string> PlayAndWatch(RigWorld& rig, int frames, engine::input::InputScriptWriter* recorder) {
    std::vector<std::string> seen;
    // Number of the frame whose pointers come next. The sink cannot ask the rig for it, because
    // pointers arrive before that frame's Update.
    std::int64_t frame = 0;
    StripSink sink;
    sink.events = &seen;
    sink.frame = &frame;
    rig.world->Provide<engine::input::PointerSink>(&sink);
    rig.input->SetCursorLocked(true);  // the touch controls take part
    if (recorder) rig.input->AddRecorder(*recorder);
    auto& w = rig.world->CreateObject("Watcher").AddComponent<Watcher>();
    w.fn = [&](bool fixed) {
        if (fixed) return;
        auto& in = *rig.input;
        std::string line = std::to_string(in.frame());
        for (int b = 0; b < engine::input::kButtonCount; ++b) {
            const auto vb = static_cast<engine::input::VirtualButton>(b);
            // Three digits per button, held, down and up: 110 on the frame of a press, 100 while
            // held and 001 on the release.
            line += " " + std::to_string(in.GetButton(vb)) + std::to_string(in.GetButtonDown(vb)) +
                    std::to_string(in.GetButtonUp(vb));
        }
        for (int a = 0; a < engine::input::kAxisCount; ++a) {
            const auto va = static_cast<engine::input::VirtualAxis>(a);
            // to_string prints six decimals, so two runs count as equal when their axes agree to
            // that precision.
            line += " " + std::to_string(in.GetAxisRaw(va)) + "/" + std::to_string(in.GetAxis(va));
        }
        for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
            if (in.GetKey(static_cast<KeyCode>(k))) line += " k" + std::to_string(k);
        for (int m = 0; m < 3; ++m)
            if (in.GetMouseButton(m)) line += " m" + std::to_string(m);
        seen.push_back(line);
        frame = in.frame() + 1;  // pointers of the next frame arrive before its Update
    };
    rig.world->Run(frames, 0.02f);
    if (recorder) rig.input->RemoveRecorder(*recorder);
    // The sink is a local, so the world must let go of it before this function returns.
    rig.world->Provide<engine::input::PointerSink>(nullptr);
    return seen;
}

}  // namespace

// A run recorded and played back reads the same on every frame: buttons with their
// edges, raw and eased axes, keys and mouse buttons; touches on the touch controls come
// back as the buttons and axes they made, touches the UI took come back as touches.
TEST(InputRig, ARecordingPlaysBackToTheSameStateOnEveryFrame) {
    // The cases overlap on purpose: opposite keys held together, a button fed by a key or the
    // mouse, one look inside the range of another, and a touch that goes down and up on one frame.
    // The axis and look values are exact in binary, so writing them as text and reading them back
    // need not lose anything.
    const char* script = R"(
        2-40 axis Vertical 1
        5 tap Jump
        8 press Crouch
        8 release Crouch
        10-12 hold Fire1
        14-20 key D hold
        16-18 key A hold       # D and A cancel
        22 key E tap           # also Pickup
        24-26 mouse 0 hold     # also Fire1
        25 mouse 1 tap
        28-30 axis Horizontal 0.5
        31-33 axis Horizontal -1
        34-34 axis Horizontal 0.25
        36-39 look 1.5 -0.25
        37 look 0.125 3
        41 axis Mouse Y 7
        44 axis Mouse Y 0
        # the touch stick, a look drag, the Jump button, a UI press and drag
        46 touch down 200 500 0
        48 touch move 260 440 0
        52 touch up 0
        54 touch down 900 300 1
        55 touch move 940 310 1
        56 touch move 1000 330 1
        57 touch up 1
        59 touch down 40 200 2
        60 touch move 60 210 2
        61 touch up 60 230 2
        63 touch down 30 30 3
        63 touch up 30 30 3     # down and up on one frame
    )";
    RigWorld recorded;
    recorded.Script(script);
    engine::input::InputScriptWriter writer;
    // 70 frames go past the last scripted event on 63, so the release of everything is compared
    // too.
    const auto original = PlayAndWatch(recorded, 70, &writer);
    const std::string text = writer.Text("# test", true);

    RigWorld replayed;
    replayed.Script(text.c_str());
    const auto replay = PlayAndWatch(replayed, 70, nullptr);
    // Compares the UI's pointer events along with the state lines, and the number of lines as
    // well: a quit before the last frame would leave the replay short.
    EXPECT_EQ(replay, original) << text;
    EXPECT_TRUE(replayed.world->quitRequested()) << "the recording ends on a quit at its last frame";

    // Ranges, not frames: the forward axis is one line, the UI touches are touches, and
    // the touch controls' own fingers are not.
    EXPECT_NE(text.find("2-40 axis Vertical 1\n"), std::string::npos) << text;
    // The UI's touch has id 2 in the script and 0 in the recording, so ids are given anew and need
    // not match the original.
    EXPECT_NE(text.find("touch down 40 200 0\n"), std::string::npos) << text;
    // The stick and look fingers must be absent. Their effect is already recorded as axes and
    // buttons, and replaying both would apply it twice.
    EXPECT_EQ(text.find("touch down 200"), std::string::npos) << text;
    EXPECT_EQ(text.find("touch down 900"), std::string::npos) << text;
}
