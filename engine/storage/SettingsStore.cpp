#include "engine/storage/SettingsStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ctime>
#include <limits>
#include <system_error>
#include <vector>

namespace engine::storage {

namespace {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Values of the kind column. Files outlive builds: never renumber.
enum Kind : int { kInt = 1, kFloat = 2, kString = 3 };

constexpr const char* kCreateTable = "CREATE TABLE settings (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)";

// How opening a file went.
struct Attempt {
    enum Status { Ok, Damaged, Unusable } status = Ok;
    std::string reason;
};

std::string Text(sqlite3_stmt* s, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

// Runs `sql` and hands each result row to `row`; SQLITE_OK when it ran to the end.
template <class Row>
int Each(sqlite3* db, const char* sql, Row&& row) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) row(raw);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Exec(sqlite3* db, const char* sql) {
    return Each(db, sql, [](sqlite3_stmt*) {});
}

// A damaged file is replaced; any other failure is the environment's (permissions,
// disk, a folder in the way) and must not cost the player their progress.
Attempt Failure(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    const bool damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    return {damaged ? Attempt::Damaged : Attempt::Unusable, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
}

// True when `file` holds bytes that are not an SQLite database. Checked before SQLite
// opens it, which would otherwise reset a -wal file lying beside it. Missing and
// zero-length files are fine: both become an empty database.
bool ForeignHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    char header[16] = {};
    in.read(header, sizeof header);
    return in.gcount() > 0 && std::string_view(header, static_cast<size_t>(in.gcount())) !=
                                  std::string_view("SQLite format 3\0", sizeof header);
}

void WriteToStderr(std::string_view line) { std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data()); }

// "file:" URI of a path for sqlite3_open_v2, with the characters a URI gives meaning escaped.
std::string FileUri(const std::filesystem::path& file, const char* query) {
    std::string uri = "file:";
    for (char c : std::filesystem::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

}  // namespace

struct SettingsStore::Db {
    DbPtr db;
    StmtPtr upsert;

    // Opens `file` and reads every entry into `values`. On Unusable, `values` keeps what
    // could be read: a file the game cannot write (read-only file, folder or file
    // system, or a full disk) still gives the player their settings.
    Attempt Open(const std::filesystem::path& file, std::map<std::string, Value, std::less<>>& values) {
        if (ForeignHeader(file)) return {Attempt::Damaged, "not an SQLite database"};
        bool read = false;
        const Attempt a = OpenWritable(file, values, read);
        if (a.status != Attempt::Unusable || read) return a;
        // A database in WAL mode needs its shared-memory file even to be read; where
        // that cannot be made, the file is read as it stands (without locking).
        for (const char* query : {"mode=ro", "immutable=1"}) {
            values.clear();
            sqlite3* raw = nullptr;
            const int rc = sqlite3_open_v2(FileUri(file, query).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            db.reset(raw);
            if (rc == SQLITE_OK && Read(raw, values).status == Attempt::Ok) break;
            values.clear();
        }
        db.reset();
        return a;
    }

    Attempt OpenWritable(const std::filesystem::path& file, std::map<std::string, Value, std::less<>>& values, bool& read) {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        db.reset(raw);
        if (rc != SQLITE_OK) return Failure(raw, rc);
        sqlite3_extended_result_codes(raw, 1);
        // Under WAL another writer holds the lock only for the length of its commit;
        // waiting longer than this would stall the frame.
        sqlite3_busy_timeout(raw, 100);

        bool hasTable = false;
        if (Attempt r = Read(raw, values, &hasTable); r.status != Attempt::Ok) return r;
        read = true;
        if (sqlite3_db_readonly(raw, "main") == 1) return {Attempt::Unusable, "the file is read-only"};

        // WAL with synchronous=NORMAL: a commit is one append to the log, and a committed
        // transaction survives the process being killed.
        if ((rc = Exec(raw, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return Failure(raw, rc);
        if ((rc = Exec(raw, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return Failure(raw, rc);
        if (!hasTable && (rc = Exec(raw, kCreateTable)) != SQLITE_OK) return Failure(raw, rc);

        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(raw, "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)", -1,
                                &stmt, nullptr);
        upsert.reset(stmt);
        if (rc != SQLITE_OK) return Failure(raw, rc);
        return {};
    }

    // Checks the open file and reads every entry into `values`.
    static Attempt Read(sqlite3* raw, std::map<std::string, Value, std::less<>>& values, bool* hasTable = nullptr) {
        // The whole file is checked on every start: it is small, and a damaged store
        // found now is replaced cleanly instead of failing later in the middle of play.
        std::string verdict;
        int rc = Each(raw, "PRAGMA integrity_check", [&](sqlite3_stmt* s) {
            if (verdict.empty()) verdict = Text(s, 0);
        });
        if (rc != SQLITE_OK) return Failure(raw, rc);
        if (verdict != "ok") return {Attempt::Damaged, "integrity check: " + verdict};

        struct Column {
            std::string name, type;
            int pk;
            bool operator==(const Column&) const = default;
        };
        std::vector<Column> shape;
        rc = Each(raw, "SELECT name, type, pk FROM pragma_table_info('settings')", [&](sqlite3_stmt* s) {
            shape.push_back({Text(s, 0), Text(s, 1), sqlite3_column_int(s, 2)});
        });
        if (rc != SQLITE_OK) return Failure(raw, rc);
        const std::vector<Column> expected{{"key", "TEXT", 1}, {"kind", "INTEGER", 0}, {"value", "", 0}};
        if (!shape.empty() && shape != expected) return {Attempt::Damaged, "the settings table has an unexpected shape"};
        if (hasTable) *hasTable = !shape.empty();
        if (shape.empty()) return {};

        rc = Each(raw, "SELECT key, kind, value FROM settings", [&](sqlite3_stmt* s) {
            std::string key = Text(s, 0);
            switch (sqlite3_column_int(s, 1)) {
                case kInt: values.insert_or_assign(std::move(key), sqlite3_column_int(s, 2)); break;
                case kFloat:
                    // SQLite keeps a NaN as NULL.
                    values.insert_or_assign(std::move(key), sqlite3_column_type(s, 2) == SQLITE_NULL
                                                                ? std::numeric_limits<float>::quiet_NaN()
                                                                : static_cast<float>(sqlite3_column_double(s, 2)));
                    break;
                case kString: values.insert_or_assign(std::move(key), Text(s, 2)); break;
                default: break;  // a kind from some later build: leave it alone
            }
        });
        return rc == SQLITE_OK ? Attempt{} : Failure(raw, rc);
    }

    // Writes one entry inside the caller's transaction.
    int Write(const std::string& key, const Value& value) {
        sqlite3_stmt* s = upsert.get();
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(s, 2, kInt);
            sqlite3_bind_int(s, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_int(s, 2, kFloat);
            sqlite3_bind_double(s, 3, *f);
        } else {
            const std::string& str = std::get<std::string>(value);
            sqlite3_bind_int(s, 2, kString);
            sqlite3_bind_text(s, 3, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
        }
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
};

SettingsStore::SettingsStore(LogSink log) : log_(log ? std::move(log) : LogSink(WriteToStderr)) {}

SettingsStore::~SettingsStore() { Flush(); }

std::filesystem::path SettingsStore::DefaultDataDir() {
    // Relative XDG paths are invalid by the XDG rules and are ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "kinetic";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "kinetic";
    return "kinetic-data";
}

SettingsStore::OpenResult SettingsStore::Open(const std::filesystem::path& file) {
    Flush();
    db_.reset();
    values_.clear();
    dirty_.clear();
    commitFailing_ = false;
    path_ = file;

    auto inMemory = [&](const std::string& reason) {
        db_.reset();
        Log("settings: cannot use " + file.string() + " (" + reason +
            "); settings are kept in memory until the game quits");
        return OpenResult::InMemory;
    };

    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) return inMemory("cannot create the folder " + file.parent_path().string() + ": " + ec.message());
    }

    auto db = std::make_unique<Db>();
    Attempt a = db->Open(file, values_);
    if (a.status == Attempt::Unusable) return inMemory(a.reason);
    if (a.status == Attempt::Ok) {
        db_ = std::move(db);
        return OpenResult::Opened;
    }

    // Damaged: keep the file (and its log) for a post-mortem, start afresh.
    db.reset();
    values_.clear();
    std::filesystem::path dest = file;
    dest += ".corrupt-" + std::to_string(std::time(nullptr));
    for (int n = 1; std::filesystem::exists(dest, ec); ++n) {
        dest = file;
        dest += ".corrupt-" + std::to_string(std::time(nullptr)) + "-" + std::to_string(n);
    }
    std::filesystem::rename(file, dest, ec);
    if (ec) return inMemory(a.reason + ", and it cannot be moved aside: " + ec.message());
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file, sideDest = dest;
        side += suffix;
        sideDest += suffix;
        if (!std::filesystem::exists(side, ec)) continue;
        // A log left beside the new file would be replayed into it.
        std::filesystem::rename(side, sideDest, ec);
        if (ec && !std::filesystem::remove(side, ec))
            return inMemory(a.reason + ", and its " + suffix + " file cannot be moved aside");
    }
    Log("settings: " + file.string() + " is damaged (" + a.reason + "); moved it to " + dest.string() +
        " and started with empty settings");

    db = std::make_unique<Db>();
    a = db->Open(file, values_);
    if (a.status != Attempt::Ok) return inMemory(a.reason);
    db_ = std::move(db);
    return OpenResult::Replaced;
}

template <class T>
const T* SettingsStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    const int* v = Find<int>(key);
    return v ? *v : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* v = Find<float>(key);
    return v ? *v : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

bool SettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SettingsStore::SetInt(std::string_view key, int value) { Set(key, value); }
void SettingsStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void SettingsStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void SettingsStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) values_.emplace(std::string(key), std::move(value));
    else it->second = std::move(value);
    if (db_ && dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void SettingsStore::Commit() {
    if (!db_ || dirty_.empty()) return;
    sqlite3* db = db_->db.get();
    int rc = Exec(db, "BEGIN IMMEDIATE");
    for (auto it = dirty_.begin(); rc == SQLITE_OK && it != dirty_.end(); ++it)
        rc = db_->Write(*it, values_.find(*it)->second);
    if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
    if (rc == SQLITE_OK) {
        dirty_.clear();
        commitFailing_ = false;
        return;
    }
    const std::string reason = sqlite3_errmsg(db);
    if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    if (!commitFailing_)
        Log("settings: cannot save " + std::to_string(dirty_.size()) + " changes to " + path_.string() + " (" +
            reason + "); keeping them to try again");
    commitFailing_ = true;
}

void SettingsStore::Flush() {
    Commit();
    if (db_) Exec(db_->db.get(), "PRAGMA wal_checkpoint(TRUNCATE)");
}

bool SettingsStore::persistent() const { return db_ != nullptr; }

void SettingsStore::Log(const std::string& line) const { log_(line); }

}  // namespace engine::storage
