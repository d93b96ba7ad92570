// Every scene and template in content/ loads strictly, in a headless world with all
// component types registered.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

using namespace engine::core;
namespace fs = std::filesystem;

namespace {
// Builds a separate world for each test from the real content directory, so these tests fail when
// shipped data changes, not just code. Log echo is off; failures are named through the traces
// instead.
std::unique_ptr<World> MakeWorld() {
    auto w = std::make_unique<World>(WorldConfig{.contentDir = DefaultContentDir()});
    w->log().SetEcho(false);
    return w;
}
}  // namespace

TEST(Content, ProjectSettingsNameTheGameLayersAndTags) {
    auto w = MakeWorld();
    const auto& p = w->project();
    // These layers are tied to their numbers, while the names in the next loop may sit at any
    // index.
    for (auto [index, name] : std::vector<std::pair<int, const char*>>{
             {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {5, "UI"}})
        EXPECT_EQ(p.layers[index], name);
    for (auto name : {"Player", "Enemy", "Ground", "Object", "Bullet", "Equipable", "Gun"})
        EXPECT_TRUE(p.LayerIndex(name).has_value()) << name;
    EXPECT_TRUE(p.HasTag("Gun"));
    EXPECT_TRUE(p.HasTag("Enemy"));
    EXPECT_FALSE(p.buildList.empty());
}

TEST(Content, EveryBuildListSceneExistsAndLoads) {
    auto w = MakeWorld();
    // The scenes load one after another into the same world, so each load also has to cope with
    // what the previous scene left.
    for (int i = 0; i < w->scenes().sceneCountInBuildSettings(); ++i) {
        SCOPED_TRACE(w->project().buildList[static_cast<size_t>(i)]);
        EXPECT_NO_THROW(w->scenes().LoadNow(i));
    }
}

TEST(Content, EverySceneAndTemplateFileLoads) {
    auto w = MakeWorld();
    // This also reaches scenes outside the build list. They load by file name without extension. A
    // missing scenes folder throws and fails the test, whereas a missing prefabs folder is
    // accepted below.
    for (auto& e : fs::directory_iterator(DefaultContentDir() / "scenes")) {
        if (e.path().extension() != ".json") continue;
        SCOPED_TRACE(e.path().string());
        EXPECT_NO_THROW(w->scenes().LoadNow(e.path().stem().string()));
    }
    if (!fs::exists(DefaultContentDir() / "prefabs")) return;
    for (auto& e : fs::directory_iterator(DefaultContentDir() / "prefabs")) {
        if (e.path().extension() != ".json") continue;
        SCOPED_TRACE(e.path().string());
        // A ContentError is recorded with its message and the loop goes on, so one run reports
        // every template refused that way.
        try {
            Prefab p = w->LoadPrefab(e.path().stem().string());
            EXPECT_NE(w->Instantiate(p), nullptr);
        } catch (const ContentError& err) {
            ADD_FAILURE() << err.what();
        }
    }
}
