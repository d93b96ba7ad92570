/*
 * Runs the save manager against a real settings file in a temporary folder. Creating a manager
 * reads the stored record, or writes the defaults when there is none or it cannot be read. Restart
 * replaces the world while keeping the folder, so each test can check what a later run finds. The
 * static instance pointer is shared by all managers and follows the newest one.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/storage/SettingsStore.h"
#include "engine/storage/StorageSubsystem.h"
#include "game/settings/SaveManager.h"
#include "game/settings/StoredKeys.h"

using engine::core::World;
using engine::storage::SettingsStore;
using engine::storage::StorageSubsystem;
using game::settings::PlayerSave;
using game::settings::SaveManager;
namespace keys = game::settings::keys;

namespace {

// Worlds over one real settings file in a fresh folder; a new world reopens the file
// the way a new run of the game would.
class SaveManagerTest : public ::testing::Test {
protected:
    // mkdtemp replaces the X characters in place, so the string must be writable and holds the
    // real folder name only afterwards. Restart needs dir_ and therefore comes last.
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kinetic-save-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        Restart();
    }
    // The world goes first, so that storage is shut down before its folder is deleted.
    void TearDown() override {
        world_.reset();
        std::filesystem::remove_all(dir_);
    }

    // The explicit reset destroys the old world before the new one is built; a plain assignment
    // would build the new one while the old still had the file in use. References from store() and
    // CreateManager() are invalid after this.
    void Restart() {
        world_.reset();
        world_ = std::make_unique<World>(engine::core::WorldConfig{.contentDir = engine::core::DefaultContentDir()});
        world_->log().SetEcho(false);
        world_->log().SetCapture(true);
        world_->AddSubsystem<StorageSubsystem>(*world_, dir_);
    }
    SettingsStore& store() { return *world_->Get<SettingsStore>(); }
    SaveManager& CreateManager() { return world_->CreateObject("SaveManager").AddComponent<SaveManager>(); }

    std::filesystem::path dir_;
    std::unique_ptr<World> world_;
};

}  // namespace

TEST_F(SaveManagerTest, TheFirstCreationWritesTheDefaultsAndALaterRunReadsThemBack) {
    SaveManager& first = CreateManager();
    EXPECT_EQ(SaveManager::Instance, &first);
    EXPECT_TRUE(first.gameObject().persistent());
    EXPECT_EQ(first.state, PlayerSave{});
    ASSERT_TRUE(store().HasKey(keys::Save));
    const std::string written = store().GetString(keys::Save);
    EXPECT_EQ(written, SaveManager::Serialize(PlayerSave{}));
    EXPECT_TRUE(world_->log().Contains("Creating new save file"));

    Restart();
    SaveManager& second = CreateManager();
    EXPECT_EQ(SaveManager::Instance, &second);
    EXPECT_EQ(second.state, PlayerSave{});
    // Reading a good record leaves its stored text unchanged.
    EXPECT_EQ(store().GetString(keys::Save), written);
    EXPECT_FALSE(world_->log().Contains("Creating new save file"));
    EXPECT_FALSE(store().HasKey(keys::SaveUnreadable));
}

TEST_F(SaveManagerTest, SavedChangesSurviveARestart) {
    SaveManager& manager = CreateManager();
    manager.state.times[3] = 12.5f;
    manager.state.SetFov(95.0f);
    manager.state.SetMuted(true);
    // A copy, because the manager is destroyed by Restart.
    const PlayerSave changed = manager.state;
    // Through the reflected operation, as a button would call it.
    ASSERT_TRUE(engine::core::CallOp(manager, "Save"));

    Restart();
    EXPECT_EQ(CreateManager().state, changed);
}

TEST_F(SaveManagerTest, ALaterManagerTakesOverAndAGoneOneLeavesNoInstance) {
    SaveManager& first = CreateManager();
    SaveManager& second = CreateManager();
    EXPECT_EQ(SaveManager::Instance, &second);
    // The first manager is no longer the instance, so its destruction must not clear the pointer
    // to the second.
    world_->DestroyImmediate(first.gameObject());
    EXPECT_EQ(SaveManager::Instance, &second);
    world_->DestroyImmediate(second.gameObject());
    EXPECT_EQ(SaveManager::Instance, nullptr);
}

TEST_F(SaveManagerTest, AnUnreadableRecordIsKeptAsideAndReplacedByTheDefaults) {
    const std::string good = SaveManager::Serialize(PlayerSave{});
    // Cutting 20 characters removes the closing root tag, the line break before it and most of the
    // closing music tag, so the document breaks off inside a tag.
    for (const std::string& damaged : {std::string("<PlayerSave><fov>wide</fov></PlayerSave>"),
                                       good.substr(0, good.size() - 20), std::string("")}) {
        // The rounds share one file, so each one overwrites both the record and the copy set aside
        // by the round before.
        Restart();
        store().SetString(keys::Save, damaged);
        SaveManager& manager = CreateManager();
        EXPECT_EQ(manager.state, PlayerSave{});
        EXPECT_EQ(store().GetString(keys::SaveUnreadable), damaged);
        EXPECT_EQ(store().GetString(keys::Save), good);
        EXPECT_TRUE(world_->log().Contains("unreadable")) << damaged;
        EXPECT_TRUE(world_->log().Contains("Creating new save file")) << damaged;
    }

    // The replacement reads cleanly in the next run.
    Restart();
    CreateManager();
    EXPECT_FALSE(world_->log().Contains("unreadable"));
    EXPECT_EQ(store().GetString(keys::Save), good);
}

// An integer under the save key is handled like damaged text: defaults are written in its place
// and the key for unreadable records is filled.
TEST_F(SaveManagerTest, ARecordOfTheWrongKindCountsAsUnreadable) {
    store().SetInt(keys::Save, 5);
    CreateManager();
    EXPECT_EQ(store().GetString(keys::Save), SaveManager::Serialize(PlayerSave{}));
    EXPECT_TRUE(store().HasKey(keys::SaveUnreadable));
}
