#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace engine::storage {

// Receives one line per event worth telling the player's log about.
using LogSink = std::function<void(std::string_view)>;

// The persistent key-value settings store: each case-sensitive key holds one int, one
// float or one string, in one SQLite file. Writes land in memory at once (reads see
// them) and reach the file together at the next Commit, so a frame's writes are saved
// all or nothing, and a committed frame survives the process being killed.
//
// The store never stops the game: a damaged file is moved aside and replaced by an
// empty store; a file or folder that cannot be written (read-only file, folder or file
// system, a full disk) is read as it stands and the store stays in memory for the run.
// Either is logged once. Not thread-safe (main thread only).
class SettingsStore {
public:
    enum class OpenResult {
        Opened,    // the file was used (created when missing)
        Replaced,  // the file was damaged, moved aside, and a new empty one started
        InMemory,  // the file cannot be used; changes last until the process ends
    };

    static constexpr const char* kFileName = "settings.db";

    // An empty store in memory until Open. Without a sink, lines go to stderr.
    explicit SettingsStore(LogSink log = {});
    // Flushes.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // $XDG_DATA_HOME/kinetic, else ~/.local/share/kinetic (relative ./kinetic-data
    // when neither variable is set).
    static std::filesystem::path DefaultDataDir();
    // dataDir/settings.db.
    static std::filesystem::path FileIn(const std::filesystem::path& dataDir) { return dataDir / kFileName; }

    // Flushes and leaves any previous file, then loads `file`, creating it and its
    // folders as needed. The file's contents replace whatever the store held.
    OpenResult Open(const std::filesystem::path& file);

    // Absent keys, and keys holding another kind, read as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    // True when the key holds a value of any kind.
    bool HasKey(std::string_view key) const;
    // A write replaces whatever the key held, of any kind.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // Writes every change since the last commit in one transaction. A failure is logged
    // once and the changes are kept for the next attempt.
    void Commit();
    // Commit, then fold the write-ahead log into the database file (on quit).
    void Flush();

    // False while the store lives in memory only.
    bool persistent() const;
    // The file given to Open (empty before).
    const std::filesystem::path& path() const { return path_; }
    // Writes not yet committed.
    size_t pendingCount() const { return dirty_.size(); }

private:
    using Value = std::variant<int, float, std::string>;
    struct Db;

    void Set(std::string_view key, Value value);
    template <class T>
    const T* Find(std::string_view key) const;
    void Log(const std::string& line) const;

    LogSink log_;
    std::filesystem::path path_;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;
    std::unique_ptr<Db> db_;
    bool commitFailing_ = false;
};

}  // namespace engine::storage
