/*
 * Runs animators on a limb hierarchy in a headless world and checks which state they reach and how
 * the bones are turned. Most tests build the rig, set parameters, step the world a counted number
 * of frames and then read the bones back. Within a frame the order matters: Update runs first,
 * then the animator writes its pose, then LateUpdate may change it. The last tests leave playback
 * aside and check that controller files load, fit the rig, or are refused with a message that
 * points at the faulty entry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/FieldCodecs.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/engine/anim/AnimScenes.h"

namespace engine::anim {
namespace {

using common::Quat;
using core::Json;

constexpr float kDt = 1.0f / 60;

// The animator has no controller here, so parameters must be stored and read back without one, and
// the current state is an empty name.
TEST(Animator, ParametersReadBackAndDefaultToZero) {
    core::World w({});
    w.log().SetEcho(false);
    auto& a = w.CreateObject("A").AddComponent<Animator>();
    EXPECT_EQ(a.GetFloat("run"), 0.0f);
    EXPECT_FALSE(a.GetBool("jump"));
    a.SetFloat("run", -1);
    a.SetBool("jump", true);
    a.SetInteger("n", 3);
    EXPECT_EQ(a.GetFloat("run"), -1.0f);
    EXPECT_TRUE(a.GetBool("jump"));
    EXPECT_EQ(a.GetInteger("n"), 3);
    EXPECT_EQ(a.currentState(), "");
}

// Shared world and helpers for the playback tests. Rig() has to run before Bone(), which goes
// through the `rig` pointer, null until then. Bone() also dereferences what Find returns, so the
// path must name an existing limb.
class AnimTest : public ::testing::Test {
protected:
    AnimTest() : world({.contentDir = core::DefaultContentDir(), .headless = true}) {
        world.log().SetEcho(false);
        world.AddSubsystem<AnimationSystem>();
    }
    Animator& Rig(const std::string& controller) {
        rig = &scenes::AddEnemyRig(world, "Enemy");
        auto& a = rig->AddComponent<Animator>();
        a.SetController(Load(controller));
        return a;
    }
    // A missing asset is recorded as a failure, but the test carries on with an empty reference.
    // The cast is unchecked and relies on the "animator" kind yielding an AnimatorController.
    core::AssetRef<AnimatorController> Load(const std::string& name) {
        auto p = core::ResolveAsset(world, "animator", name);
        EXPECT_NE(p, nullptr) << name;
        return {name, std::static_pointer_cast<AnimatorController>(p)};
    }
    core::Transform& Bone(const char* path) { return *rig->transform().Find(path); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }

    core::World world;
    core::GameObject* rig = nullptr;
};

// One step of a scenario. The controller is taken from the first row alone, so all rows of a list
// must name the same one.
struct Switch {
    const char* controller;
    const char* name;
    float value;  // bools as 0 / 1
    const char* state;
};

class StateSwitchTest : public AnimTest, public ::testing::WithParamInterface<std::vector<Switch>> {};

// Each row sets one parameter, plays half a second and expects a state.
TEST_P(StateSwitchTest, ParameterChangesSwitchStates) {
    Animator& a = Rig(GetParam().front().controller);
    Frames(1);
    EXPECT_EQ(a.currentState(), "Idle") << "the entry state";
    // Parameters keep their values from row to row, so the order of rows is part of the case:
    // Enemy enters Aim while Running is still 1, and clearing Running then must not leave Aim.
    for (const Switch& s : GetParam()) {
        // SetFloat drives the bool parameters too, which lets one row type serve both kinds.
        a.SetFloat(s.name, s.value);
        Frames(30);
        EXPECT_EQ(a.currentState(), s.state) << s.name << " = " << s.value;
        EXPECT_FALSE(a.inTransition());
    }
}

// The last row leaves run at 0.05 instead of 0 and still expects Idle, so the controller's
// threshold has to lie above that small value.
INSTANTIATE_TEST_SUITE_P(
    Controllers, StateSwitchTest,
    ::testing::Values(std::vector<Switch>{{"Enemy", "Running", 1, "Run"},
                                          {"Enemy", "Aiming", 1, "Aim"},
                                          {"Enemy", "Running", 0, "Aim"},
                                          {"Enemy", "Aiming", 0, "Idle"}},
                      std::vector<Switch>{{"PlayerArms", "run", 1, "Run"},
                                          {"PlayerArms", "jump", 1, "Jump"},
                                          {"PlayerArms", "jump", 0, "Run"},
                                          {"PlayerArms", "run", 0.05f, "Idle"}}));

TEST_F(AnimTest, ACrossFadeBlendsTheTwoClipsForItsDuration) {
    Animator& a = Rig("Enemy");
    const auto& c = *a.controller().get();
    const AnimationClip& aim = c.clips[static_cast<size_t>(c.states[static_cast<size_t>(c.FindState("Aim"))].clip)];
    // The result is dereferenced unchecked, so the Aim clip must keep a track for the right arm.
    // Its pose at time 0 stands for the whole clip here, which holds only while that arm stays
    // within half a degree of it for the first quarter second.
    const Quat aimArm = std::find_if(aim.tracks.begin(), aim.tracks.end(), [](auto& t) {
                            return t.bone == "Hips/Torso/RightArm";
                        })->Sample(0);
    Frames(10);
    const Quat idleArm = Bone("Hips/Torso/RightArm").localRotation();
    a.SetBool("Aiming", true);
    // About 44 percent of the fade is done here. Being more than 10 degrees from both poses rules
    // out a jump straight to Aim as well as a fade that has not begun.
    Frames(4);  // 0.067 s of the 0.15 s fade
    EXPECT_TRUE(a.inTransition());
    const Quat mid = Bone("Hips/Torso/RightArm").localRotation();
    EXPECT_GT(common::Angle(mid, idleArm), 10.0f);
    EXPECT_GT(common::Angle(mid, aimArm), 10.0f);
    Frames(10);
    EXPECT_FALSE(a.inTransition());
    EXPECT_LT(common::Angle(Bone("Hips/Torso/RightArm").localRotation(), aimArm), 0.5f);
}

// Writes the head where a behaviour aims it, in Update or in LateUpdate.
struct HeadTurner : core::Behaviour {
    // Must be set before the next frame, since both callbacks may dereference it.
    core::Transform* head = nullptr;
    bool late = true;
    Quat look = Quat::fromEuler(0, 60, 0);
    void Update() override {
        if (!late) head->SetLocalRotation(look);
    }
    void LateUpdate() override {
        if (late) head->SetLocalRotation(look);
        // Read after any late write, so it holds the rotation the frame ends with. When `late` is
        // false it shows what the animator made of the write in Update.
        seen = head->localRotation();
    }
    Quat seen;
};

TEST_F(AnimTest, ABoneWrittenInLateUpdateShowsThatRotationForTheFrame) {
    Rig("Enemy");
    auto& turner = rig->AddComponent<HeadTurner>();
    turner.head = &Bone("Hips/Torso/Head");
    Frames(5);
    EXPECT_EQ(turner.head->localRotation(), turner.look) << "written after the pose";
    turner.late = false;
    // One frame is enough: Update writes the look, the pose replaces it, and LateUpdate now only
    // reads.
    Frames(1);
    EXPECT_GT(common::Angle(turner.seen, turner.look), 30.0f) << "a write in Update is posed over";
}

// What a limb collider on the head hears of its moves: how often, and the head's rotation then.
struct MoveListener : core::Component {
    // Counts notices since the component was added; tests compare differences, so notices from
    // setup drop out.
    int told = 0;
    Quat seen;
    void OnTransformChanged() override {
        ++told;
        seen = transform().localRotation();
    }
};

TEST_F(AnimTest, AHeldPoseIsToldOnceAfterLateUpdateWithItsTurnsAndAPlainOneAtOnce) {
    auto& a = Rig("Enemy");
    auto& turner = rig->AddComponent<HeadTurner>();
    turner.head = &Bone("Hips/Torso/Head");
    auto& listener = turner.head->gameObject().AddComponent<MoveListener>();
    Frames(2);
    const int plain = listener.told;
    Frames(1);
    EXPECT_EQ(listener.told - plain, 2) << "the pose, then the turn";
    // With the notice held back, the pose and the later turn reach the listener as one: three
    // frames give 3 notices, where the plain mode would give 6. The listener must then already see
    // the turned head.
    a.holdPoseNotice = true;
    const int held = listener.told;
    Frames(3);
    EXPECT_EQ(listener.told - held, 3) << "once a frame";
    EXPECT_EQ(listener.seen, turner.look) << "with the turn in it";
}

TEST_F(AnimTest, ADisabledAnimatorLeavesThePoseAlone) {
    Animator& a = Rig("Enemy");
    a.SetBool("Running", true);
    // Lets the run get going first, so the leg is known to be under the animator's control before
    // it is switched off.
    Frames(20);
    core::Transform& leg = Bone("Hips/LeftUpLeg");
    a.SetEnabled(false);
    const Quat held = Quat::fromEuler(20, 0, 0);
    // The exact comparison after 20 more frames catches even a slight write by the disabled
    // animator.
    leg.SetLocalRotation(held);
    Frames(20);
    EXPECT_EQ(leg.localRotation(), held);
    a.SetEnabled(true);
    Frames(1);
    EXPECT_NE(leg.localRotation(), held) << "posed again once enabled";
}

TEST_F(AnimTest, ALoopingClipWrapsAndAOneShotHoldsItsLastKey) {
    // Swing gives no "loop" entry and is expected to wrap, so looping is the default and Once has
    // to turn it off. A duration of 0 makes the switch a cut without blending.
    auto c = AnimatorController::Parse(Json::parse(R"({
        "parameters": {"go": false},
        "clips": {"Swing": {"length": 1, "tracks": {"Hips": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}},
                  "Once": {"length": 1, "loop": false, "tracks": {"Hips": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}}},
        "states": [{"name": "Swing", "clip": "Swing"}, {"name": "Once", "clip": "Once"}],
        "transitions": [{"from": "Swing", "to": "Once", "duration": 0, "when": [["go", "==", true]]}]})"),
                                       "Test");
    rig = &scenes::AddEnemyRig(world, "Rig");
    auto& a = rig->AddComponent<Animator>();
    a.SetController({"Test", c});
    Frames(90);  // 1.5 s: half way into the second loop
    // At 1.5 seconds the clip has wrapped to 0.5, half way from 0 to 90 degrees. The bone turns
    // 1.5 degrees per frame, so the 1 degree tolerance would notice playback that is a frame off.
    EXPECT_NEAR(common::Angle(Bone("Hips").localRotation(), Quat::fromEuler(0, 45, 0)), 0, 1.0f);
    a.SetBool("go", true);
    // Two seconds is twice the length of Once: had it wrapped, the hips would be back near 0
    // instead of at 90.
    Frames(120);
    EXPECT_EQ(a.currentState(), "Once");
    EXPECT_NEAR(common::Angle(Bone("Hips").localRotation(), Quat::fromEuler(0, 90, 0)), 0, 0.1f);
}

TEST_F(AnimTest, EveryShippedControllerLoadsAndBindsTheEnemyRig) {
    int files = 0;
    for (const auto& f : std::filesystem::directory_iterator(world.config().contentDir / "animators")) {
        ++files;
        const auto name = f.path().stem().string();
        ASSERT_NO_THROW(Load(name)) << name;
    }
    // Without this an empty folder would pass with nothing checked.
    EXPECT_GE(files, 2);
    // Every enemy track finds its limb on the rig.
    auto enemy = Load("Enemy");
    for (const auto& clip : enemy->clips)
        for (const auto& track : clip.tracks) {
            // The rig is built at the first track and reused for the rest.
            rig = rig ? rig : &scenes::AddEnemyRig(world, "Rig");
            EXPECT_NE(rig->transform().Find(track.bone), nullptr) << clip.name << " " << track.bone;
        }
}

// A controller that must be refused, and a piece of text its error message has to contain.
struct BadFile {
    const char* json;
    const char* says;
};

class BadControllerTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadControllerTest, IsRefusedNamingTheEntry) {
    try {
        // Only a ContentError counts as a refusal; an exception of another type escapes and fails
        // the test.
        AnimatorController::Parse(Json::parse(GetParam().json), "Bad");
        FAIL() << "accepted";
    } catch (const core::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
    }
}

// Expected texts such as states[0].clip give the path to the entry, counting from zero. Several
// rows use a state without a clip, which is allowed, so their error has to come from the other
// entry. The last row shows that an unknown key is refused and not ignored.
INSTANTIATE_TEST_SUITE_P(
    Files, BadControllerTest,
    ::testing::Values(BadFile{R"({"states": []})", "states"},
                      BadFile{R"({"states": [{"name": "A", "clip": "Nope"}]})", "states[0].clip"},
                      BadFile{R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})",
                              "transitions[0].to"},
                      BadFile{R"({"parameters": {"x": 1}, "states": [{"name": "A"}],
                                  "transitions": [{"from": "Any", "to": "A", "when": [["y", ">", 0]]}]})",
                              "unknown parameter \"y\""},
                      BadFile{R"({"parameters": {"b": true}, "states": [{"name": "A"}],
                                  "transitions": [{"from": "Any", "to": "A", "when": [["b", ">", 0]]}]})",
                              "a bool parameter"},
                      BadFile{R"({"clips": {"C": {"tracks": {"Hips": [[1, [0, 0, 0]], [0, [0, 0, 0]]]}}},
                                  "states": [{"name": "A"}]})",
                              "time order"},
                      BadFile{R"({"states": [{"name": "A", "speed": 1, "loops": 2}]})", "states[0].loops"}));

}  // namespace
}  // namespace engine::anim
