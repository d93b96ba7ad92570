// Time-trial records on a real map: the best time kept only when beaten, the win panel's
// line with the difference, the lobby's labels, the ghost of the best run on the next
// attempt (and refused when the map has changed since), and a record that survives the
// game being killed right after the win.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/input/InputScript.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Text.h"
#include "game/core/GameFloor.h"
#include "game/core/StoredKeys.h"
#include "game/levels/BestTime.h"
#include "game/levels/Game.h"
#include "game/levels/Ghost.h"
#include "game/levels/GhostTrack.h"
#include "game/levels/Lobby.h"
#include "game/levels/Records.h"
#include "game/levels/Timer.h"
#include "tests/game/maps/HeadlessGame.h"

namespace mapstest {
namespace {

namespace keys = game::core::keys;
using engine::storage::SettingsStore;
using game::levels::Ghost;
using game::levels::GhostTrack;
using game::levels::Records;
using game::levels::Timer;

const std::string kMap = "Map1";
constexpr int kFrameLimit = 2200;  // Map 1's script wins on frame 1818

fs::path Map1Script() { return engine::core::DefaultContentDir() / "scripts" / "map1.txt"; }

class RecordsTest : public ::testing::Test {
protected:
    engine::core::World& world() { return *game.world; }
    SettingsStore& store() { return *world().Get<SettingsStore>(); }
    const game::core::RunState& run() { return game::core::GameFloor::Of(world()).run; }
    std::string Key(std::string_view prefix) { return keys::MapKey(prefix, kMap); }

    // Opens the map directly (its run starts at once) with `script` from its first frame.
    void OpenMap(const std::optional<engine::input::InputScript>& script = std::nullopt) {
        world().scenes().LoadNow(kMap);
        if (script) game.input->SetScript(*script);
        else game.PlayScriptFromNextFrame(Map1Script());
    }
    // Steps until the map is won; false at the frame limit.
    bool PlayToTheWin() {
        for (int i = 0; i < kFrameLimit && !run().done; ++i) world().Step(kScriptDt);
        return run().done;
    }
    float Stopwatch() { return Timer::Instance ? Timer::Instance->GetTimer() : -1; }
    std::string WinText() {
        auto* records = world().FindObjectOfType<Records>();
        return records && records->winText ? records->winText->text : "<no win text>";
    }
    int GhostLines() {
        const auto& lines = world().log().lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.starts_with("ghost:");
        }));
    }

    HeadlessGame game;
};

TEST(RecordTexts, TheDifferenceToTheBestIsSignedWithTwoDecimals) {
    struct Case {
        float time, best;
        const char* difference;
    };
    const Case cases[] = {{36.38f, 36.80f, "-0.42"}, {37.45f, 36.38f, "+1.07"}, {60, 60, "+0.00"}, {5, 125.5f, "-120.50"}};
    for (const auto& c : cases) EXPECT_EQ(Records::DifferenceText(c.time, c.best), c.difference) << c.time;
    EXPECT_EQ(Records::WinLine(36.38f, std::nullopt), "Best 00:36:38") << "a first win shows no difference";
    EXPECT_EQ(Records::WinLine(36.38f, 36.80f), "New best 00:36:38  -0.42");
    EXPECT_EQ(Records::WinLine(37.45f, 36.38f), "Best 00:36:38  +1.07");
}

// A stored best slower than the run is replaced by it (time, input and ghost together); a
// faster one stays as it was, and the panel shows how far behind the run was.
struct BestCase {
    const char* name;
    std::optional<float> storedBest;
    bool beaten;
};

class BestTimeKept : public RecordsTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(BestTimeKept, OnlyWhenTheRunBeatsIt) {
    const BestCase& c = GetParam();
    if (c.storedBest) {
        store().SetFloat(Key(keys::BestTimePrefix), *c.storedBest);
        store().SetString(Key(keys::BestRunPrefix), "# an older run\n");
        store().SetString(Key(keys::BestGhostPrefix), "ghost 1 older\n0 0 0 0 0\n");
    }
    OpenMap();
    ASSERT_TRUE(PlayToTheWin());
    const float time = Stopwatch();
    EXPECT_NEAR(time, 36.4f, 0.5f);

    const float best = store().GetFloat(Key(keys::BestTimePrefix));
    const std::string input = store().GetString(Key(keys::BestRunPrefix));
    const auto track = GhostTrack::Parse(store().GetString(Key(keys::BestGhostPrefix)));
    if (c.beaten) {
        EXPECT_EQ(best, time);
        EXPECT_NE(input.find("axis Vertical 1"), std::string::npos) << input;
        ASSERT_TRUE(track);
        EXPECT_EQ(track->version, GhostTrack::MapVersion(world().scenes().ScenePath(kMap)));
        EXPECT_EQ(track->poses.back().time, time);
        EXPECT_EQ(WinText(), Records::WinLine(time, c.storedBest));
    } else {
        EXPECT_EQ(best, *c.storedBest);
        EXPECT_EQ(input, "# an older run\n");
        ASSERT_TRUE(track);
        EXPECT_EQ(track->version, "older");
        EXPECT_EQ(WinText(), "Best " + Timer::GetFormattedTime(*c.storedBest) + "  " +
                                 Records::DifferenceText(time, *c.storedBest));
    }
    EXPECT_EQ(WinText().find('+') != std::string::npos, !c.beaten) << WinText();
    EXPECT_EQ(WinText().find('-') != std::string::npos, c.beaten && c.storedBest) << WinText();
}

INSTANTIATE_TEST_SUITE_P(Records, BestTimeKept,
                         ::testing::Values(BestCase{"FirstWin", std::nullopt, true},
                                           BestCase{"SlowerBest", 100.0f, true},
                                           BestCase{"FasterBest", 20.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stored track shows as a ghost only for the version of the map it was made on and
// while the option is on; another version is refused with one line.
struct GhostCase {
    const char* name;
    bool sameVersion;
    int option;  // the stored "Ghost" value; -1: never set
    bool shown;
    int logLines;
};

class StoredGhost : public RecordsTest, public ::testing::WithParamInterface<GhostCase> {};

TEST_P(StoredGhost, FollowsItsTrackOnlyOnItsOwnMapVersion) {
    const GhostCase& c = GetParam();
    const std::string version =
        c.sameVersion ? GhostTrack::MapVersion(world().scenes().ScenePath(kMap)) : "0123456789abcdef";
    ASSERT_EQ(version.size(), 16u);
    // One metre forward every fifth of a second, turning to 90 degrees over the second.
    store().SetString(Key(keys::BestGhostPrefix), "ghost 1 " + version + "\n0 0 1 0 0\n1 0 1 5 90\n");
    if (c.option >= 0) store().SetInt(keys::Ghost, c.option);
    OpenMap(engine::input::InputScript{});
    for (int i = 0; i < 20; ++i) world().Step(kScriptDt);

    Ghost* ghost = world().FindObjectOfType<Ghost>(true);
    EXPECT_EQ(GhostLines(), c.logLines);
    if (!c.sameVersion) {
        EXPECT_EQ(ghost, nullptr);
        EXPECT_TRUE(world().log().Contains("ghost: the best run of Map1 was made on another version of the map"));
        return;
    }
    ASSERT_NE(ghost, nullptr);
    const bool visible = !ghost->transform().children().empty() &&
                         ghost->transform().children().front()->gameObject().activeSelf();
    EXPECT_EQ(visible, c.shown);
    const float t = Stopwatch();
    ASSERT_GT(t, 0.3f);
    ASSERT_LT(t, 1.0f);
    // Drawn where the track was at (about) this stopwatch time: the ghost may have moved
    // before the stopwatch's step of this frame.
    const common::Vec3 p = ghost->transform().position();
    EXPECT_NEAR(p.z, 5 * t, 5 * kScriptDt + 1e-3f);
    EXPECT_NEAR(ghost->transform().eulerAngles().y, 90 * p.z / 5, 1e-2f);
    EXPECT_NEAR(p.y, 1, 1e-5f);

    // Turning the option over in the pause menu shows or hides the figure at once.
    store().SetInt(keys::Ghost, c.shown ? 0 : 1);
    world().Step(kScriptDt);
    EXPECT_EQ(ghost->transform().children().front()->gameObject().activeSelf(), !c.shown);
}

INSTANTIATE_TEST_SUITE_P(Records, StoredGhost,
                         ::testing::Values(GhostCase{"SameVersion", true, -1, true, 0},
                                           GhostCase{"OptionOff", true, 0, false, 0},
                                           GhostCase{"OtherVersion", false, -1, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The way a player sees it: a win, the lobby's label, then the next attempt from the
// lobby with the ghost of the first run alongside, and the stored input winning again.
TEST_F(RecordsTest, AWinShowsInTheLobbyAndItsGhostRacesTheNextAttempt) {
    OpenMap();
    ASSERT_TRUE(PlayToTheWin());
    const float best = Stopwatch();
    EXPECT_EQ(WinText(), "Best " + Timer::GetFormattedTime(best));
    EXPECT_EQ(world().FindObjectOfType<Ghost>(true), nullptr) << "no ghost before a first win";

    world().scenes().LoadNow("TimeTrialLobby");
    world().Step(kScriptDt);
    std::string label;
    for (auto* b : world().FindObjectsOfType<game::levels::BestTime>())
        if (b->map == kMap) label = b->GetComponent<engine::ui::Text>()->text;
    EXPECT_EQ(label, "Best " + Timer::GetFormattedTime(best));

    auto* lobby = world().FindObjectOfType<game::levels::Lobby>();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(engine::core::CallOp(*lobby, "LoadMap", kMap));
    world().Step(kScriptDt);
    ASSERT_EQ(world().scenes().activeSceneName(), kMap);
    game.PlayScriptFromNextFrame(Map1Script());
    float farthest = 0;
    for (int i = 0; i < 1200; ++i) {
        world().Step(kScriptDt);
        Ghost* ghost = world().FindObjectOfType<Ghost>();
        ASSERT_NE(ghost, nullptr) << "frame " << i;
        // The same inputs: the ghost runs with the player, a frame of stopwatch apart at most.
        const common::Vec3 player = game::core::GameFloor::Of(world()).player->playerObject().transform().position();
        farthest = std::max(farthest, (ghost->transform().position() - player).magnitude());
    }
    EXPECT_LT(farthest, 0.6f);
    EXPECT_EQ(GhostLines(), 0);

    // The stored input of the best run wins the map again on its own.
    HeadlessGame replay;
    replay.world->scenes().LoadNow(kMap);
    replay.input->SetScript(engine::input::InputScript::Parse(store().GetString(Key(keys::BestRunPrefix)), "best"));
    for (int i = 0; i < kFrameLimit && !game::core::GameFloor::Of(*replay.world).run.done; ++i)
        replay.world->Step(kScriptDt);
    EXPECT_TRUE(game::core::GameFloor::Of(*replay.world).run.done);
}

// The game killed (SIGKILL: no exit, no flush) right after the frame of the win keeps the
// record: the win's writes were committed when that frame ended.
TEST(RecordsKill, ARecordSurvivesASigkillRightAfterTheWin) {
    testutil::TempDir dir("kinetic-records-kill");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        HeadlessGame child(1, dir.path());
        child.world->scenes().LoadNow(kMap);
        child.PlayScriptFromNextFrame(Map1Script());
        for (int i = 0; i < kFrameLimit; ++i) {
            child.world->Step(kScriptDt);
            if (game::core::GameFloor::Of(*child.world).run.done) kill(getpid(), SIGKILL);
        }
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended with status " << status;

    SettingsStore store([](std::string_view) {});
    ASSERT_EQ(store.Open(SettingsStore::FileIn(dir.path())), SettingsStore::OpenResult::Opened);
    ASSERT_TRUE(store.HasKey(keys::MapKey(keys::BestTimePrefix, kMap)));
    EXPECT_NEAR(store.GetFloat(keys::MapKey(keys::BestTimePrefix, kMap)), 36.4f, 0.5f);
    EXPECT_TRUE(GhostTrack::Parse(store.GetString(keys::MapKey(keys::BestGhostPrefix, kMap))));
    EXPECT_FALSE(store.GetString(keys::MapKey(keys::BestRunPrefix, kMap)).empty());
}

}  // namespace
}  // namespace mapstest
