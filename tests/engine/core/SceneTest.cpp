/*
 * Tests the scene loader from JSON text to running objects: wiring of references and templates,
 * the order of lifecycle calls, switching and background loading, and the refusal of bad content.
 * Most tests build a world with MakeWorld, load a scene and then look objects up by name or path.
 * LoadNow and LoadNowFromJson take effect at once and throw ContentError, while LoadScene and
 * LoadSceneAsync need Step to carry them out. Tests of the latter two therefore step the world
 * before checking the result.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/SceneLoader.h"
#include "tests/engine/core/Fixture.h"

using namespace engine::core;
using coretest::MakeWorld;
using coretest::Probe;

TEST(Scenes, LoadByNameWiresReferencesTemplatesTagsAndLayers) {
    auto w = MakeWorld();
    w->scenes().LoadNow("First");
    EXPECT_EQ(w->scenes().activeSceneIndex(), 0);
    EXPECT_EQ(w->scenes().activeSceneName(), "First");
    EXPECT_EQ(w->scenes().sceneCountInBuildSettings(), 3);
    GameObject* thing = w->Find("Thing");
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->tag, "Gun");
    EXPECT_EQ(thing->layer(), 9);
    EXPECT_TRUE(thing->transform().position() == common::Vec3(1, 2, 3));
    auto* p = thing->GetComponent<Probe>();
    EXPECT_EQ(p->friendObject.get(), w->Find("Thing/Child"));
    ASSERT_TRUE(p->shape);
    // The copy is placed at x = 5 and turned 90 degrees about y. The child is expected at (6, 0,
    // 0) below, so its offset must be rotated with the root and not just added.
    GameObject* ball = w->Instantiate(p->shape, {5, 0, 0}, common::Quat::fromEuler(0, 90, 0));
    ASSERT_NE(ball, nullptr);
    // The template's own reference points into the copy, not the template.
    auto* bp = ball->GetComponent<Probe>();
    EXPECT_EQ(bp->friendObject.get(), &ball->transform().GetChild(0)->gameObject());
    EXPECT_TRUE(ball->transform().GetChild(0)->position() == common::Vec3(6, 0, 0));
    // Awake/OnEnable at once, Start before the copy's first frame.
    EXPECT_FALSE(bp->started());
    // Start is held back until a step, and the same step then runs the first Update, so one step
    // gives started() and exactly one update.
    w->Step(0.02f);
    EXPECT_TRUE(bp->started());
    EXPECT_EQ(bp->updateCalls, 1);
}

TEST(Scenes, EveryAwakeOfALoadedSceneRunsBeforeAnyStart) {
    auto w = MakeWorld();
    w->scenes().LoadNow("First");
    w->Step(0.02f);
    // Copies the journal, so the iterators below stay valid whatever is logged later.
    auto j = Probe::journal();
    auto lastAwake = std::find(j.rbegin(), j.rend(), "child:OnEnable");
    auto firstStart = std::find(j.begin(), j.end(), "keeper:Start");
    ASSERT_NE(firstStart, j.end());
    // base() of a reverse iterator points one past the element found, so the left side is the
    // entry's index plus one, and the right side adds one to match. With OnEnable at index 5 and
    // Start at 6, this compares 6 < 7.
    EXPECT_LT(std::distance(j.begin(), lastAwake.base()), std::distance(j.begin(), firstStart) + 1);
}

TEST(Scenes, PersistentObjectsSurviveALoadAndOthersGo) {
    auto w = MakeWorld();
    w->scenes().LoadNow("First");
    GameObject* keeper = w->Find("Keeper");
    w->DontDestroyOnLoad(*keeper);
    // A Ref turns false once its object is destroyed, so these can be tested after the switch,
    // when a raw pointer to Thing would dangle.
    Ref<GameObject> keep(keeper), gone(w->Find("Thing"));
    EXPECT_TRUE(w->scenes().LoadScene("Second"));
    EXPECT_TRUE(gone);  // the switch happens at the end of the frame
    w->Step(0.02f);
    EXPECT_TRUE(keep);
    EXPECT_FALSE(gone);
    EXPECT_EQ(w->scenes().activeSceneName(), "Second");
    EXPECT_NE(w->Find("A"), nullptr);
    // An unknown name is refused straight away with false and a log entry; it does not throw as
    // LoadNow does.
    EXPECT_FALSE(w->scenes().LoadScene("Nowhere"));
    EXPECT_TRUE(w->log().Contains("Nowhere"));
}

TEST(Scenes, BackgroundLoadReportsProgressOverSeveralFrames) {
    auto w = MakeWorld();
    w->scenes().LoadNow("First");
    auto op = w->scenes().LoadSceneAsync("Second");
    // With activation held back, progress stops at 0.9 and the old scene stays active however many
    // frames pass. The loop takes six steps so that both the climb and the stop are seen.
    op->allowSceneActivation = false;
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
        w->Step(0.02f);
        seen.push_back(op->progress());
    }
    EXPECT_LT(seen.front(), 0.9f);
    EXPECT_FLOAT_EQ(seen.back(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(w->scenes().activeSceneName(), "First");
    // Releasing the hold lets the next step make the switch, and only then do isDone and a
    // progress of 1.0 follow.
    op->allowSceneActivation = true;
    w->Step(0.02f);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(w->scenes().activeSceneName(), "Second");
    w->scenes().ReloadActive();
    w->Step(0.02f);
    EXPECT_EQ(w->scenes().activeSceneIndex(), 1);
}

TEST(Scenes, ARoutineCanAwaitABackgroundLoad) {
    auto w = MakeWorld();
    struct Loader : Behaviour {
        bool after = false;
        Routine Go() {
            co_await world().scenes().LoadSceneAsync("Second");
            after = true;  // never reached: the object went with its scene
        }
    };
    auto& l = w->CreateObject("L").AddComponent<Loader>();
    // The switch to Second destroys objects that are not persistent. Keeping this one lets its
    // coroutine resume after the await, and keeps the reference l valid for the last check.
    w->DontDestroyOnLoad(l.gameObject());
    l.StartCoroutine(l.Go());
    w->Run(10, 0.02f);
    EXPECT_EQ(w->scenes().activeSceneName(), "Second");
    EXPECT_TRUE(l.after);
}

struct BadCase {
    const char* what;
    const char* json;
    const char* expect;  // part of the message
};

class BadContent : public ::testing::TestWithParam<BadCase> {};

// Parsing happens inside the try as well, so syntax errors and loader errors are held to the same
// rule: the message names the file and contains the expected fragment. The empty world at the end
// shows that a refused scene leaves no half-built objects behind, even when the fault sits in a
// later object.
TEST_P(BadContent, IsRefusedWithFileObjectPathAndField) {
    auto w = MakeWorld();
    const auto& c = GetParam();
    try {
        w->scenes().LoadNowFromJson(*ParseJson(c.json, "scenes/Bad.json"), "Bad", "scenes/Bad.json");
        FAIL() << c.what << " was accepted";
    } catch (const ContentError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("scenes/Bad.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.expect), std::string::npos) << msg;
    }
    EXPECT_TRUE(w->objects().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadContent,
    ::testing::Values(
        BadCase{"unknown type", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})", "A: unknown component type \"Nope\""},
        BadCase{"unknown field", R"({"objects":[{"name":"A","components":[{"type":"Probe","speeed":1}]}]})", "A: Probe.speeed: unknown field"},
        BadCase{"wrong value type", R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Probe","count":"three"}]}]}]})", "A/B: Probe.count: expected a whole number"},
        BadCase{"bad vector", R"({"objects":[{"name":"A","position":[1,2]}]})", "A: position"},
        BadCase{"unknown reference", R"({"objects":[{"name":"A","components":[{"type":"Probe","friend":"#ghost"}]}]})", "Probe.friend: no object or component with id \"ghost\""},
        BadCase{"reference of the wrong type", R"({"objects":[{"name":"A","id":"a"},{"name":"B","components":[{"type":"Probe","friendProbe":"#a"}]}]})", "B: Probe.friendProbe"},
        BadCase{"unknown enum", R"({"objects":[{"name":"A","components":[{"type":"Probe","mood":"Sad"}]}]})", "unknown value \"Sad\""},
        BadCase{"unknown layer", R"({"objects":[{"name":"A","layer":"Sky"}]})", "A: layer: unknown layer"},
        BadCase{"unknown tag", R"({"objects":[{"name":"A","tag":"Hero"}]})", "A: tag: unknown tag"},
        BadCase{"missing template", R"({"objects":[{"prefab":"Nothing"}]})", "unknown template \"Nothing\""},
        BadCase{"unknown object key", R"({"objects":[{"name":"A","colour":1}]})", "A: unknown key \"colour\""},
        BadCase{"duplicate id", R"({"objects":[{"name":"A","id":"x"},{"name":"B","id":"x"}]})", "used twice"},
        BadCase{"bad override", R"({"objects":[{"prefab":"Ball","overrides":{"Tip/Probe.nope":1}}]})", "overrides.Tip/Probe.nope"},
        // Numbers: what JSON cannot hold, and what the field's type cannot.
        BadCase{"a number JSON cannot hold", R"({"objects":[
            {"name":"A","position":[0,-1e400,0]}]})", "not valid JSON at line 2: number overflow parsing '-1e400'"},
        BadCase{"a float beyond float", R"({"objects":[{"name":"A","components":[{"type":"Probe","speed":1e39}]}]})", "A: Probe.speed: 1e+39 is out of range"},
        BadCase{"a vector element beyond float", R"({"objects":[{"name":"A","scale":[1,-3e38,1e39]}]})", "A: scale: [2]: 1e+39 is out of range"},
        BadCase{"an int that would wrap", R"({"objects":[{"name":"A","components":[{"type":"Probe","count":18446744073709551615}]}]})", "A: Probe.count: 18446744073709551615 is out of range"},
        BadCase{"an int beyond int", R"({"objects":[{"name":"A","components":[{"type":"Probe","count":-2147483649}]}]})", "A: Probe.count: -2147483649 is out of range"},
        BadCase{"a layer number that would wrap", R"({"objects":[{"name":"A","layer":4294967299}]})", "A: layer: 4294967299 is out of range (0..31)"},
        BadCase{"a negative layer mask", R"({"objects":[{"name":"A","components":[{"type":"Probe","mask":-1}]}]})", "A: Probe.mask: -1 is out of range"},
        BadCase{"a list element of the wrong type", R"({"objects":[{"name":"A","components":[{"type":"Probe","numbers":[1,"x"]}]}]})", "A: Probe.numbers: [1]: expected a number"},
        // Values of the wrong type where names belong.
        BadCase{"a name that is a number", R"({"objects":[{"name":5}]})", "name: expected a string"},
        BadCase{"a template name that is a number", R"({"objects":[{"prefab":7}]})", "prefab: expected a template name"},
        BadCase{"a tag that is a list", R"({"objects":[{"name":"A","tag":["Player"]}]})", "A: tag: expected a string"},
        BadCase{"a component type that is a number", R"({"objects":[{"name":"A","components":[{"type":3}]}]})", "A: components: each entry needs a \"type\""},
        BadCase{"a scene that is a list", R"([1,2])", "(top): a scene is an object"}));

// A document nested beyond the limits is refused before anything recurses through it.
TEST(Scenes, DeepNestingIsRefusedWithAMessage) {
    auto w = MakeWorld();
    std::string objects = R"({"name":"L"})";
    // Each pass wraps the previous text as an only child, giving 71 levels of objects in the end,
    // above the limit of 64. In brackets that is 2 + 70 * 2 + 1 = 143 levels, below the parser's
    // 256, so the object limit is the one that answers.
    for (int i = 0; i < 70; ++i) objects = R"({"name":"L","children":[)" + objects + "]}";
    try {
        w->scenes().LoadNowFromJson(*ParseJson(R"({"objects":[)" + objects + "]}", "scenes/Deep.json"), "Deep", "scenes/Deep.json");
        FAIL() << "70 levels of objects were accepted";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("scenes/Deep.json: L/L/L"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("objects nest deeper than 64 levels"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(w->objects().empty());

    // The brackets balance, so depth is the only thing wrong with this text. Recursing through
    // 100000 levels could exhaust the stack, so ParseJson itself has to refuse it.
    const std::string lists = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THROW(
        {
            try {
                ParseJson(lists, "scenes/Lists.json");
            } catch (const ContentError& e) {
                EXPECT_STREQ(e.what(), "scenes/Lists.json: nests deeper than 256 levels");
                // Rethrown so that EXPECT_THROW still sees the exception after its text has been
                // compared.
                throw;
            }
        },
        ContentError);
}

TEST(Scenes, MissingOrMalformedFilesAreRefused) {
    auto w = MakeWorld();
    EXPECT_THROW(w->scenes().LoadNow("DoesNotExist"), ContentError);
    EXPECT_THROW(w->scenes().LoadNow("Broken"), ContentError);
    // At run time a refused scene leaves the running one in place.
    w->scenes().LoadNow("First");
    // Unlike LoadNow, this route lets no exception out: the fault ends up in the log, which must
    // name the offending type, and First stays active after the step.
    w->scenes().LoadScene("Broken");
    w->Step(0.02f);
    EXPECT_EQ(w->scenes().activeSceneName(), "First");
    EXPECT_TRUE(w->log().Contains("NoSuchType"));
}

TEST(Scenes, TemplateInstancesTakeOverrides) {
    auto w = MakeWorld();
    // An override key is a component and field, with a child path in front when the target lies
    // below the root: Probe.count sets the root's probe, Tip/Probe.label the one on its child Tip.
    // The entry's own name replaces the template's, which is why Find uses B1.
    w->scenes().LoadNowFromJson(Json::parse(R"({"objects":[{"prefab":"Ball","name":"B1","position":[0,1,0],
        "overrides":{"Probe.count":3,"Tip/Probe.label":"tip2"}}]})"), "T");
    GameObject* b = w->Find("B1");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetComponent<Probe>()->count, 3);
    EXPECT_EQ(w->Find("B1/Tip")->GetComponent<Probe>()->label, "tip2");
}

TEST(Scenes, ASceneFileOutsideTheBuildListLoadsAndReloadsByName) {
    auto w = MakeWorld();
    w->scenes().LoadNow("First");
    EXPECT_TRUE(w->scenes().LoadScene("Extra"));
    w->Step(0.02f);
    EXPECT_EQ(w->scenes().activeSceneName(), "Extra");
    // A scene outside the build list has index -1, so ReloadActive can't rely on the index to find
    // it again.
    EXPECT_EQ(w->scenes().activeSceneIndex(), -1);
    Ref<GameObject> before(w->Find("OutsideTheList"));
    w->scenes().ReloadActive();
    w->Step(0.02f);
    // The old object must be gone while one of the same name exists, which proves that the scene
    // was rebuilt and not simply left alone.
    EXPECT_FALSE(before);
    EXPECT_NE(w->Find("OutsideTheList"), nullptr);
    // Names are not treated as free paths: one that climbs out of the scenes folder is refused
    // even where it leads to an existing file such as project.json.
    EXPECT_FALSE(w->scenes().LoadScene("../project"));
    // The immediate load names scenes the same way: a template is not a scene.
    EXPECT_FALSE(w->scenes().HasScene("../prefabs/Ball"));
    EXPECT_THROW(w->scenes().LoadNow("../prefabs/Ball"), ContentError);
    EXPECT_EQ(w->scenes().activeSceneName(), "Extra");
}
