/*
 * Checks the settings store as part of a running world. The subsystem opens the store in a given
 * folder and the world hands it out by type; stepping the world commits pending writes, and
 * destroying the world saves the rest. Raw connections and second worlds confirm what reached the
 * file.
 */
#include "engine/storage/StorageSubsystem.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/World.h"
#include "tests/engine/storage/StorageTestUtil.h"

namespace engine::storage {
namespace {

using test::RawDb;
using test::StoreTest;

engine::core::WorldConfig Headless() { return {.contentDir = engine::core::DefaultContentDir(), .headless = true}; }

TEST_F(StoreTest, TheSubsystemCommitsAtTheEndOfEachFrame) {
    engine::core::World world(Headless());
    world.AddSubsystem<StorageSubsystem>(world, dir);
    SettingsStore* store = world.Get<SettingsStore>();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->path(), file);

    store->SetInt("nextlevel", 1);
    store->SetInt("SelectedLevel", 2);
    // This connection lasts for one statement and sees the file as it is before the frame ends.
    EXPECT_FALSE(RawDb(file).Has("nextlevel"));
    world.Step(0.02f);
    RawDb other(file);
    EXPECT_TRUE(other.Has("nextlevel"));
    EXPECT_TRUE(other.Has("SelectedLevel"));
}

TEST_F(StoreTest, TheSubsystemSavesOnShutdownAndTellsTheWorldLogAboutProblems) {
    {
        engine::core::World world(Headless());
        // The world is never stepped, so only its destruction can save this value.
        world.AddSubsystem<StorageSubsystem>(world, dir).store().SetInt("Consent", 1);
    }
    {
        engine::core::World world(Headless());
        EXPECT_EQ(world.AddSubsystem<StorageSubsystem>(world, dir).store().GetInt("Consent"), 1);
    }
    std::ofstream(dir / "blocker") << "x";
    engine::core::World world(Headless());
    // Capture has to be on before the subsystem is added, because the store reports its problem
    // while it is being opened.
    world.log().SetCapture(true);
    world.log().SetEcho(false);
    auto& blocked = world.AddSubsystem<StorageSubsystem>(world, dir / "blocker");
    EXPECT_FALSE(blocked.store().persistent());
    EXPECT_TRUE(world.log().Contains("settings: cannot use " + (dir / "blocker" / "settings.db").string()));
}

}  // namespace
}  // namespace engine::storage
