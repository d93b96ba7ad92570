/*
 * Gives the storage tests a temporary folder, a collector for log lines and a direct SQLite view
 * of the database file. The fixture sets up the paths and the sink that a test passes to its
 * store; RawDb then reads the same file through its own connection, without going through the
 * store.
 */
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/SettingsStore.h"

namespace engine::storage::test {

// A fresh folder per test, removed afterwards, with the store's log lines collected.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place and creates the folder, so it needs a writable
        // buffer.
        std::string tmpl = (std::filesystem::temp_directory_path() / "kinetic-storage-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // Only the path is set; the file appears once a test or a store creates it.
        file = SettingsStore::FileIn(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Copies each line, since a view is only good during the call. The sink refers to the fixture
    // and must not outlive it.
    LogSink Sink() {
        return [this](std::string_view line) { logs.emplace_back(line); };
    }

    std::filesystem::path dir, file;
    std::vector<std::string> logs;
};

// A second, independent connection to a store's file: sees only what was committed.
class RawDb {
public:
    explicit RawDb(const std::filesystem::path& file) {
        // Without the create flag a missing file is a test failure and not a new empty database.
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) ADD_FAILURE() << file;
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Every row of the first column of `sql`, as text ("<error: ...>" on failure).
    std::vector<std::string> Column(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return {Error()};
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            // The text belongs to SQLite and lasts only until the next step, so it is copied here.
            out.emplace_back(t ? t : "NULL");
        }
        if (rc != SQLITE_DONE) out.push_back(Error());
        sqlite3_finalize(s);
        return out;
    }
    std::string IntegrityCheck() {
        auto rows = Column("PRAGMA integrity_check");
        return rows.empty() ? "" : rows.front();
    }
    // Error text is not a number, so stoi throws and the test fails.
    int Rows() { return std::stoi(Column("SELECT count(*) FROM settings").at(0)); }
    bool Has(const std::string& key) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, "SELECT 1 FROM settings WHERE key = ?1", -1, &s, nullptr);
        // Binding by length lets any key through unchanged, quotes included.
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const bool found = sqlite3_step(s) == SQLITE_ROW;
        sqlite3_finalize(s);
        return found;
    }
    void Exec(const std::string& sql) { ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << Error(); }

private:
    std::string Error() const { return std::string("<error: ") + sqlite3_errmsg(db_) + ">"; }
    sqlite3* db_ = nullptr;
};

}  // namespace engine::storage::test
