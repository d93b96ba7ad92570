/*
 * Checks that project settings load with the expected values and that bad ones are refused with a
 * message naming the file and the entry. The table-driven test patches one fault into the game's
 * own project.json, writes the result to a temporary folder and loads it from there. Two plain
 * tests cover the unmodified file and a content folder that has no usable project.json. The
 * fixture gives each test its own folder, so the cases can't see each other's files.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

using namespace engine::core;
namespace fs = std::filesystem;

namespace {

// A content folder of its own, removed afterwards.
class ProjectFile : public ::testing::Test {
protected:
    // mkdtemp overwrites the six X characters in place, so it needs a writable string and not a
    // literal. dir is taken from that string only after the assertion, when it holds the real
    // folder name.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "kinetic-project-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary, so it is flushed and closed at the end of this statement; a Load
    // on the next line sees the whole text.
    void Write(const std::string& text) const { std::ofstream(dir / "project.json") << text; }
    fs::path dir;
};

struct BadProject {
    const char* what;
    const char* patch;   // merged into the game's own project.json ("@HUGE@" becomes -1e400)
    const char* expect;  // the entry and what is wrong with it
};

// ProjectFile is already a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class BadProjectFile : public ProjectFile, public ::testing::WithParamInterface<BadProject> {};

}  // namespace

TEST_P(BadProjectFile, IsRefusedNamingTheEntry) {
    Json doc = *ReadJsonFile(DefaultContentDir() / "project.json");
    // A merge patch combines objects key by key but replaces arrays whole. A patch to
    // physics.gravity keeps the other physics entries, while one to quality.levels leaves only the
    // levels it lists.
    doc.merge_patch(Json::parse(GetParam().patch));
    std::string text = doc.dump(2);
    // The JSON library refuses -1e400 while parsing, so the patch can't carry it and the number
    // goes in after dumping. The 8 characters replaced are the six of @HUGE@ plus both quotes,
    // which leaves a bare number and not a string.
    if (const auto at = text.find("\"@HUGE@\""); at != std::string::npos) text.replace(at, 8, "-1e400");
    Write(text);
    try {
        ProjectSettings::Load(dir / "project.json");
        FAIL() << GetParam().what << " was accepted";
    } catch (const ContentError& e) {
        const std::string msg = e.what();
        // rfind with start position 0 can match only at the beginning, so this demands that the
        // message starts with the file's path.
        EXPECT_EQ(msg.rfind((dir / "project.json").string() + ": ", 0), 0u) << msg;
        EXPECT_NE(msg.find(GetParam().expect), std::string::npos) << msg;
    }
}

// Each expected text is a fragment, so a range may be left out of it. Limits are probed close to
// the edge: layer 32 is one past the last index 31, and a default quality of 3 is one past 0..2,
// because that patch leaves the file's three levels alone.
INSTANTIATE_TEST_SUITE_P(
    Table, BadProjectFile,
    ::testing::Values(
        BadProject{"a number JSON cannot hold", R"({"physics":{"gravity":[0,"@HUGE@",0]}})", "not valid JSON at line"},
        BadProject{"strings in gravity", R"({"physics":{"gravity":["down",0,0]}})", "physics.gravity[0]: expected a number"},
        BadProject{"a string solver count", R"({"physics":{"solverIterations":"six"}})", "physics.solverIterations: expected a whole number"},
        BadProject{"a string flag", R"({"physics":{"queriesHitTriggers":"yes"}})", "physics.queriesHitTriggers: expected true or false"},
        BadProject{"a fixed step that never finishes a frame", R"({"physics":{"fixedDeltaTime":1e-30}})",
                   "physics.fixedDeltaTime: 1e-30 is out of range (0.001..0.1)"},
        BadProject{"a fixed step longer than a frame", R"({"physics":{"fixedDeltaTime":2}})", "physics.fixedDeltaTime: 2 is out of range"},
        BadProject{"no solver iterations", R"({"physics":{"solverIterations":0}})", "physics.solverIterations: 0 is out of range (1..255)"},
        BadProject{"crushing gravity", R"({"physics":{"gravity":[0,-1e30,0]}})", "physics.gravity[1]: -1e+30 is out of range"},
        BadProject{"an unknown physics entry", R"({"physics":{"gravityy":[0,0,0]}})", "physics: unknown entry \"gravityy\""},
        BadProject{"a numeric quality name", R"({"quality":{"levels":[{"name":5}]}})", "quality.levels[0].name: expected a name"},
        BadProject{"a string quality default", R"({"quality":{"default":"High"}})", "quality.default: expected a whole number"},
        BadProject{"a quality default past the levels", R"({"quality":{"default":3}})", "quality.default: 3 is out of range (0..2)"},
        BadProject{"a string msaa", R"({"quality":{"levels":[{"name":"Low","msaa":"4x"}]}})", "quality.levels[0].msaa: expected a whole number"},
        BadProject{"numeric input axes", R"({"input":{"axes":[1]}})", "input.axes[0]: expected a name"},
        BadProject{"input buttons as one string", R"({"input":{"buttons":"Jump"}})", "input.buttons: expected a list of names"},
        BadProject{"a layer index past 31", R"({"layers":{"32":"Sky"}})", "layers.32: expected an index 0..31"},
        BadProject{"a layer index with a tail", R"({"layers":{"3x":"Sky"}})", "layers.3x: expected an index 0..31"},
        BadProject{"a numeric layer name", R"({"layers":{"3":3}})", "layers.3: expected a name"},
        BadProject{"a numeric scene name", R"({"buildList":["Splash",2]})", "buildList[1]: expected a name"},
        BadProject{"a numeric link", R"({"links":{"OpenSocialFeed":5}})", "links.OpenSocialFeed: expected an address"},
        BadProject{"an unknown layer in the matrix", R"({"collisionMatrix":{"ignore":[["Player","Sky"]]}})",
                   "collisionMatrix.ignore[0]: unknown layer \"Sky\""}));

// Reads the game's content folder instead of the temporary one, so changing these values in
// project.json means changing them here too.
TEST_F(ProjectFile, TheGameOwnFileReadsWithItsValues) {
    const ProjectSettings p = ProjectSettings::Load(DefaultContentDir() / "project.json");
    EXPECT_FLOAT_EQ(p.fixedDeltaTime, 0.02f);
    EXPECT_EQ(p.solverIterations, 6);
    EXPECT_EQ(p.quality.size(), 3u);
    EXPECT_EQ(p.defaultQuality, 2);
    EXPECT_EQ(p.links.at("OpenChatInvite"), "https://chat.example.com/invite/kinetic");
    EXPECT_FALSE(p.LayersCollide(*p.LayerIndex("Player"), *p.LayerIndex("Equipable")));
}

TEST_F(ProjectFile, AContentFolderWithoutOneIsBadContent) {
    try {
        World w({.contentDir = dir, .headless = true});
        FAIL() << "a world started without project.json";
    } catch (const ContentError& e) {
        EXPECT_EQ(std::string(e.what()), (dir / "project.json").string() + ": missing (no such file)");
    }
    // A directory of that name makes the path exist without being a readable file, so a mere
    // existence check would not be enough to pass. Only the exception type is checked here.
    fs::create_directory(dir / "project.json");
    EXPECT_THROW(World({.contentDir = dir, .headless = true}), ContentError);
}
