// A store the game cannot write still gives the player their settings.
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

#include "tests/engine/storage/StorageTestUtil.h"

using namespace engine::storage;
using namespace engine::storage::test;

namespace {

// Permission bits bind root only without its override capabilities: this thread gives
// them up for the guard's lifetime (a no-op for other users).
class WithoutPermissionOverride {
public:
    // If the capabilities cannot be read or changed, active_ stays false and the destructor leaves
    // them alone.
    WithoutPermissionOverride() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
        // Capabilities are spread over 32-bit words: number 1 is bit 1 of word 0. Only the
        // effective set is cleared; the permitted set stays, which lets the destructor raise them
        // again.
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) dropped[cap / 32].effective &= ~(1u << (cap % 32));
        active_ = syscall(SYS_capset, &header_, dropped) == 0;
    }
    ~WithoutPermissionOverride() {
        if (active_) syscall(SYS_capset, &header_, saved_);
    }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// No file may grow past its size: writes fail as they do on a full disk.
class FullDisk {
public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Going over the limit raises SIGXFSZ, which would end the process. When it is ignored,
        // the write fails with an error instead.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved_;
        // Only the soft limit drops. The hard limit stays, so the old value can be restored
        // without privileges.
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() {
        // The limit goes back first, so that no write can meet the default signal action while it
        // still applies.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

enum class Blocked { File, Folder, FileAndFolder, FullDisk };

struct Case {
    const char* name;
    Blocked blocked;
};

class UnwritableStore : public StoreTest, public ::testing::WithParamInterface<Case> {
protected:
    void TearDown() override {
        // The folder must be writable again or its entries could not be removed. The guards in the
        // test body are gone by now.
        chmod(dir.c_str(), 0755);
        chmod(file.c_str(), 0644);
        StoreTest::TearDown();
    }
};

}  // namespace

TEST_P(UnwritableStore, OpensReadOnlyAndKeepsTheSettingsInMemory) {
    {
        SettingsStore store(Sink());
        ASSERT_EQ(store.Open(file), SettingsStore::OpenResult::Opened);
        store.SetInt("TotalCoinsEarned", 250);
        store.SetFloat("Volume", 0.25f);
        store.SetString("save", "<PlayerSave/>");
    }  // saved and closed: only settings.db is left

    const Blocked b = GetParam().blocked;
    if (b == Blocked::File || b == Blocked::FileAndFolder) chmod(file.c_str(), 0444);
    if (b == Blocked::Folder || b == Blocked::FileAndFolder) chmod(dir.c_str(), 0555);
    // The guards come before the store, so they are destroyed after it: even the save in its
    // destructor runs while writing is blocked.
    WithoutPermissionOverride asUser;
    // Optional, so that the size limit applies to the full disk case alone.
    std::optional<FullDisk> full;
    if (b == Blocked::FullDisk) full.emplace();

    SettingsStore store(Sink());
    // InMemory here does not mean empty: the values saved above must still be read from the file.
    EXPECT_EQ(store.Open(file), SettingsStore::OpenResult::InMemory);
    EXPECT_EQ(store.GetInt("TotalCoinsEarned"), 250);
    EXPECT_FLOAT_EQ(store.GetFloat("Volume"), 0.25f);
    EXPECT_EQ(store.GetString("save"), "<PlayerSave/>");
    store.SetInt("TotalCoinsEarned", 300);
    EXPECT_EQ(store.GetInt("TotalCoinsEarned"), 300);
    store.Flush();
    // Neither the changed value nor the flush may add a second line to the one from Open.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("cannot use " + file.string()), std::string::npos) << logs[0];
    EXPECT_TRUE(std::filesystem::exists(file));  // never moved aside: it is not damage
}

// The name of each case becomes the test's suffix, such as Kinds/UnwritableStore and ReadOnlyFile.
INSTANTIATE_TEST_SUITE_P(Kinds, UnwritableStore,
                         ::testing::Values(Case{"ReadOnlyFile", Blocked::File}, Case{"ReadOnlyFolder", Blocked::Folder},
                                           Case{"ReadOnlyFileAndFolder", Blocked::FileAndFolder},
                                           Case{"FullDisk", Blocked::FullDisk}),
                         [](const auto& info) { return std::string(info.param.name); });
