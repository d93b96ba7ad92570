/*
 * Covers the contract of the settings store: typed reads with defaults, writes that stay pending
 * until a commit, and what happens when the file cannot be used. The usual pattern is to write
 * through one store, let it go out of scope, and then read through a second store or a raw
 * database connection, so that values come from the file and not from memory. The collected log
 * lines show whether the store complained, and how often.
 */
#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "tests/engine/storage/StorageTestUtil.h"

namespace engine::storage {
namespace {

using test::RawDb;
using test::StoreTest;

TEST_F(StoreTest, AbsentKeysReadAsTheirDefaults) {
    SettingsStore store(Sink());
    ASSERT_EQ(store.Open(file), SettingsStore::OpenResult::Opened);
    // Without a default argument, an absent key reads as 0 or as an empty string.
    EXPECT_EQ(store.GetInt("TotalLevelsUnlocked"), 0);
    EXPECT_EQ(store.GetInt("TotalLevelsUnlocked", 7), 7);
    EXPECT_EQ(store.GetFloat("Vol", 1.0f), 1.0f);
    EXPECT_EQ(store.GetString("save"), "");
    EXPECT_EQ(store.GetString("save", "<none/>"), "<none/>");
    EXPECT_FALSE(store.HasKey("save"));

    store.SetInt("Consent", 0);
    EXPECT_TRUE(store.HasKey("Consent"));  // a stored zero is still a value
    EXPECT_FALSE(store.HasKey("consent"));  // keys are case-sensitive
    EXPECT_TRUE(logs.empty());
}

TEST_F(StoreTest, EveryKindRoundTripsThroughTheFile) {
    const int ints[] = {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    const float floats[] = {0.1f,
                            -0.0f,
                            1.0f / 3,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    // The string with a nul needs its length of 10 spelled out, or construction would stop after
    // "nul". The last one is 1048576 characters long.
    const std::string strings[] = {"",
                                   "plain",
                                   "Grüße — 日本語 🎮 \u00e9",
                                   std::string("nul\0inside", 10),
                                   "<?xml version=\"1.0\"?><PlayerSave sensitivity=\"1.5\"/>",
                                   std::string(1 << 20, 'x')};
    // The prefix keeps the kinds apart: i3, f3 and s3 are three different keys.
    auto key = [](const char* kind, size_t i) { return std::string(kind) + std::to_string(i); };
    // The defaults 42 and "?" occur in none of the lists, so a missing key cannot pass for a
    // stored value.
    auto check = [&](const SettingsStore& store) {
        for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(store.GetInt(key("i", i), 42), ints[i]) << i;
        for (size_t i = 0; i < std::size(floats); ++i) {
            const float f = store.GetFloat(key("f", i), 42);
            // NaN is unequal even to itself, so it needs its own test. The sign is checked
            // separately because -0.0f == 0.0f holds.
            if (std::isnan(floats[i])) EXPECT_TRUE(std::isnan(f)) << i;
            else EXPECT_EQ(f, floats[i]) << i;
            EXPECT_EQ(std::signbit(f), std::signbit(floats[i])) << i;
        }
        for (size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(store.GetString(key("s", i), "?"), strings[i]) << i;
    };
    {
        SettingsStore store(Sink());
        store.Open(file);
        for (size_t i = 0; i < std::size(ints); ++i) store.SetInt(key("i", i), ints[i]);
        for (size_t i = 0; i < std::size(floats); ++i) store.SetFloat(key("f", i), floats[i]);
        for (size_t i = 0; i < std::size(strings); ++i) store.SetString(key("s", i), strings[i]);
        // The same check runs twice: here on values not yet committed, and later on what a new
        // store reads from the file.
        check(store);
        store.Commit();
    }
    SettingsStore reopened(Sink());
    ASSERT_EQ(reopened.Open(file), SettingsStore::OpenResult::Opened);
    check(reopened);
    EXPECT_TRUE(logs.empty());
}

// A key holds one value of one kind; reading it as another kind gives the default.
TEST_F(StoreTest, ReadingAnotherKindGivesTheDefaultAndWritingReplacesTheKind) {
    {
        SettingsStore store(Sink());
        store.Open(file);
        store.SetInt("k", 5);
        EXPECT_EQ(store.GetFloat("k", 2.5f), 2.5f);
        EXPECT_EQ(store.GetString("k", "d"), "d");
        store.SetFloat("k", 1.5f);
        EXPECT_EQ(store.GetInt("k", -1), -1);
        EXPECT_EQ(store.GetFloat("k", 0), 1.5f);
        store.SetString("k", "text");
        store.Commit();
        // Written after the commit, this replaces a text value that is already in the file, and it
        // is saved by the destructor.
        store.SetInt("k", 9);  // the last write of the frame wins
    }
    SettingsStore store(Sink());
    store.Open(file);
    EXPECT_EQ(store.GetInt("k"), 9);
    EXPECT_EQ(store.GetString("k", "d"), "d");
    // One row shows that changing the kind replaced the old value instead of adding a second one.
    EXPECT_EQ(RawDb(file).Rows(), 1);
}

TEST_F(StoreTest, KeysAreDataNeverSql) {
    // Besides SQL fragments, the list has the LIKE wildcards, an empty key, letters outside ASCII,
    // and a pair that differs only in case.
    const std::string keys[] = {"a'); DROP TABLE settings;--", "x' OR '1'='1", "\"; DELETE FROM settings; --",
                                "%",  "_",  "", "key with spaces", "UnlockedPlayer12", "Vol", "vol", "ÄÖÜ"};
    {
        SettingsStore store(Sink());
        store.Open(file);
        // Values run from 100 to 110, so each key has its own number and none equals the default
        // of 0. Two keys that got mixed up would show.
        for (size_t i = 0; i < std::size(keys); ++i) store.SetInt(keys[i], int(i) + 100);
        store.Commit();
    }
    SettingsStore store(Sink());
    store.Open(file);
    for (size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(store.GetInt(keys[i]), int(i) + 100) << keys[i];
    EXPECT_EQ(RawDb(file).Rows(), int(std::size(keys)));
}

TEST_F(StoreTest, WritesReachTheFileTogetherAtCommit) {
    SettingsStore store(Sink());
    store.Open(file);
    store.SetInt("SelectedLevel", 3);
    store.SetString("save", "<PlayerSave/>");
    store.SetInt("SelectedLevel", 4);
    // Visible to this store at once, to nobody else yet.
    EXPECT_EQ(store.GetInt("SelectedLevel"), 4);
    // Three writes but two keys: the second SelectedLevel took the place of the first.
    EXPECT_EQ(store.pendingCount(), 2u);
    {
        // The scope closes this connection before the commit, so it cannot get in the way of it.
        RawDb other(file);
        EXPECT_FALSE(other.Has("SelectedLevel"));
        EXPECT_FALSE(other.Has("save"));
    }
    store.Commit();
    EXPECT_EQ(store.pendingCount(), 0u);
    RawDb other(file);
    EXPECT_EQ(other.Column("SELECT value FROM settings WHERE key = 'SelectedLevel'"), std::vector<std::string>{"4"});
    EXPECT_TRUE(other.Has("save"));
}

TEST_F(StoreTest, TheDestructorSavesWhatWasNotCommitted) {
    {
        SettingsStore store(Sink());
        store.Open(file);
        store.SetFloat("SFXVol", 0.25f);
    }
    SettingsStore store(Sink());
    store.Open(file);
    EXPECT_EQ(store.GetFloat("SFXVol", 1), 0.25f);
}

// Nothing here calls Commit: opening another file has to save the pending write to the first one.
// The folders a and b do not exist beforehand, so Open must create them too.
TEST_F(StoreTest, OpeningAnotherFileLeavesTheFirstSaved) {
    SettingsStore store(Sink());
    store.Open(dir / "a" / "settings.db");
    store.SetInt("x", 1);
    store.Open(dir / "b" / "settings.db");
    EXPECT_FALSE(store.HasKey("x"));
    store.Open(dir / "a" / "settings.db");
    EXPECT_EQ(store.GetInt("x"), 1);
}

TEST_F(StoreTest, AZeroLengthFileIsAnEmptyStoreNotDamage) {
    // Creates the file with no bytes in it. SQLite takes such a file as a new, empty database.
    std::ofstream(file).flush();
    SettingsStore store(Sink());
    EXPECT_EQ(store.Open(file), SettingsStore::OpenResult::Opened);
    store.SetInt("a", 1);
    store.Commit();
    EXPECT_TRUE(logs.empty());
    EXPECT_EQ(RawDb(file).Rows(), 1);
}

TEST_F(StoreTest, AnUnusableFolderLeavesTheStoreInMemoryAndSaysSoOnce) {
    // A regular file in the path makes creating the folder fail for every user, root included,
    // which permission bits would not do.
    std::ofstream(dir / "blocker") << "a file where a folder should be";
    const auto where = dir / "blocker" / "kinetic" / "settings.db";
    SettingsStore store(Sink());
    EXPECT_EQ(store.Open(where), SettingsStore::OpenResult::InMemory);
    EXPECT_FALSE(store.persistent());
    store.SetInt("TotalCoinsEarned", 250);
    EXPECT_EQ(store.GetInt("TotalCoinsEarned"), 250);
    // Repeated commits and a flush with nowhere to write must not add to the one line logged by
    // Open.
    for (int i = 0; i < 3; ++i) store.Commit();
    store.Flush();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find((dir / "blocker" / "kinetic").string()), std::string::npos) << logs[0];
}

TEST_F(StoreTest, AFolderInPlaceOfTheFileLeavesTheStoreInMemory) {
    // Puts a folder at the very path where the database file belongs.
    std::filesystem::create_directories(file);
    SettingsStore store(Sink());
    EXPECT_EQ(store.Open(file), SettingsStore::OpenResult::InMemory);
    store.SetString("save", "<PlayerSave/>");
    EXPECT_EQ(store.GetString("save"), "<PlayerSave/>");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(file.string()), std::string::npos) << logs[0];
    EXPECT_TRUE(std::filesystem::is_directory(file));  // never moved aside: it is not damage
}

TEST(SettingsStoreDataDir, FollowsXdgDataHomeThenHome) {
    // Restores one environment variable when the test ends, even after a failure. The value is
    // copied because setenv and unsetenv can invalidate the pointer from getenv.
    struct Env {
        const char* name;
        std::string saved;
        bool had;
        explicit Env(const char* n) : name(n), had(std::getenv(n) != nullptr) {
            if (had) saved = std::getenv(n);
        }
        // A variable that was not set is removed again, as setting it to an empty string would not
        // be the same.
        ~Env() { had ? setenv(name, saved.c_str(), 1) : unsetenv(name); }
    } xdg("XDG_DATA_HOME"), home("HOME");

    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(SettingsStore::DefaultDataDir(), std::filesystem::path("/data/xdg/kinetic"));
    // A relative path does not count, so the folder under HOME is used just as when the variable
    // is unset.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(SettingsStore::DefaultDataDir(), std::filesystem::path("/home/player/.local/share/kinetic"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SettingsStore::DefaultDataDir(), std::filesystem::path("/home/player/.local/share/kinetic"));
    EXPECT_EQ(SettingsStore::FileIn("/tmp/run"), std::filesystem::path("/tmp/run/settings.db"));
}

}  // namespace
}  // namespace engine::storage
