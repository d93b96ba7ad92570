/*
 * Damages a settings file in several ways and checks that opening it keeps the damaged bytes under
 * another name and starts an empty store in its place. Each entry of the damage table prepares the
 * file, then the same test opens it, looks for the moved copy, compares it with the bytes read
 * beforehand and reopens the replacement.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/storage/SettingsStore.h"
#include "tests/engine/storage/StorageTestUtil.h"

namespace engine::storage {
namespace {

using test::RawDb;

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A healthy store spread over many pages, fully folded into the main file.
void WriteHealthyStore(const std::filesystem::path& file) {
    // 400 values of 300 characters make 120000 bytes, enough for the cuts and overwrites below to
    // hit stored data.
    SettingsStore store([](std::string_view) {});
    store.Open(file);
    for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(300, char('a' + i % 26)));
    store.Flush();
}

// One way to damage a store. The function gets the path of a file that does not exist yet and must
// create it.
struct Damage {
    const char* name;
    void (*make)(const std::filesystem::path& file);
};

const Damage kDamages[] = {
    {"GarbageHeader",
     [](const std::filesystem::path& file) {
         std::ofstream(file, std::ios::binary) << std::string(5000, '#') << "not a database";
         std::ofstream(file.string() + "-wal", std::ios::binary) << "stale log";
     }},
    {"Truncated",
     [](const std::filesystem::path& file) {
         WriteHealthyStore(file);
         // Keeps two fifths of the file, so the header survives but pages it counts on are gone.
         std::filesystem::resize_file(file, std::filesystem::file_size(file) * 2 / 5);
     }},
    {"ScribbledPages",
     [](const std::filesystem::path& file) {
         WriteHealthyStore(file);
         // Opening for both reading and writing keeps the old content; an output stream alone
         // would empty the file.
         std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
         // Overwrites bytes 12288 to 28671. The header before them stays intact, so Open has to
         // look further than that to notice.
         f.seekp(4096 * 3);
         f << std::string(4096 * 4, '\xA5');
     }},
    {"WrongTableShape",
     [](const std::filesystem::path& file) {
         WriteHealthyStore(file);
         RawDb db(file);
         // The file is still a sound database here; only the columns are not those of a settings
         // table.
         db.Exec("DROP TABLE settings; CREATE TABLE settings (name TEXT, v INTEGER); INSERT INTO settings VALUES ('a', 1)");
     }},
};

class DamagedFile : public test::StoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFile, IsMovedAsideAndAnEmptyStoreTakesItsPlace) {
    GetParam().make(file);
    // Both facts are taken before Open, which moves the files away.
    const std::string original = Slurp(file);
    const bool hadLog = std::filesystem::exists(file.string() + "-wal");

    {
        SettingsStore store(Sink());
        ASSERT_EQ(store.Open(file), SettingsStore::OpenResult::Replaced);
        EXPECT_TRUE(store.persistent());
        EXPECT_FALSE(store.HasKey("key1"));
        // Never committed explicitly: the destructor saves it, and the reopened store below looks
        // for it.
        store.SetInt("Settings", 2);
    }

    // One line naming the damaged file and where it went.
    ASSERT_EQ(logs.size(), 1u);
    std::filesystem::path moved;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // The log and shared-memory files may be moved along under the same prefix, so they are
        // skipped to find the main file.
        if (name.starts_with("settings.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            moved = e.path();
    }
    ASSERT_FALSE(moved.empty());
    EXPECT_NE(logs[0].find(file.string()), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find(moved.string()), std::string::npos) << logs[0];
    EXPECT_EQ(Slurp(moved), original);
    if (hadLog) {
        EXPECT_EQ(Slurp(moved.string() + "-wal"), "stale log");
    }

    // The replacement is a healthy store that keeps what is written to it.
    SettingsStore reopened(Sink());
    // Opened rather than Replaced shows that the new file does not count as damaged in its turn.
    EXPECT_EQ(reopened.Open(file), SettingsStore::OpenResult::Opened);
    EXPECT_EQ(reopened.GetInt("Settings"), 2);
    EXPECT_EQ(RawDb(file).IntegrityCheck(), "ok");
    EXPECT_EQ(logs.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFile, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::storage
