/*
 * Kills a process in the middle of writing settings and checks that the file holds whole frames
 * only. A forked child writes numbered keys, commits and reports each committed counter through a
 * pipe; the parent waits for enough reports, sends SIGKILL and reads the file. Three rounds use
 * the same file, so each child carries on from what the last one left.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/storage/SettingsStore.h"
#include "tests/engine/storage/StorageTestUtil.h"

namespace engine::storage {
namespace {

using test::RawDb;
using test::StoreTest;

constexpr int kWritesPerFrame = 5;  // counter steps per commit

// Step 27 gives 27 times 'b'; step 64 gives an empty string.
std::string Filler(int i) { return std::string(i % 64, char('a' + i % 26)); }

// The child plays "frames": a few writes, then a commit, then it reports the counter it
// just committed. It runs until it is killed.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& file, int reportFd) {
    SettingsStore store([](std::string_view) {});
    // _exit skips the exit handlers and stream flushing that the child inherited from the test
    // process.
    if (store.Open(file) != SettingsStore::OpenResult::Opened) _exit(2);
    for (int i = store.GetInt("counter") + 1;; ++i) {
        store.SetInt("n" + std::to_string(i), i);
        store.SetString("s" + std::to_string(i), Filler(i));
        store.SetInt("counter", i);
        if (i % kWritesPerFrame == 0) {
            store.Commit();
            // Reporting after the commit makes each number a promise: the file must hold at least
            // that counter.
            if (write(reportFd, &i, sizeof i) != sizeof i) _exit(3);
        }
    }
}

TEST_F(StoreTest, CommittedFramesSurviveSigkillAndNoFrameIsHalfSaved) {
    int reported = 0;
    for (int round = 0; round < 3; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            WriteUntilKilled(file, fds[1]);
        }
        // While the parent holds this write end, read would never see the end of the pipe, and the
        // loop after the kill would hang.
        close(fds[1]);
        // Let it commit a good number of frames, then kill it wherever it is.
        const int goal = reported + 400 * kWritesPerFrame;
        int last = reported, got = 0;
        while (last < goal && read(fds[0], &got, sizeof got) == sizeof got) last = got;
        kill(pid, SIGKILL);
        while (read(fds[0], &got, sizeof got) == sizeof got) last = got;
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child exited with " << status;
        ASSERT_GE(last, goal);
        reported = last;

        EXPECT_EQ(RawDb(file).IntegrityCheck(), "ok");
        SettingsStore store(Sink());
        ASSERT_EQ(store.Open(file), SettingsStore::OpenResult::Opened);
        const int counter = store.GetInt("counter");
        // The counter may be higher than the last report, as the kill can fall between a commit
        // and its write to the pipe.
        EXPECT_GE(counter, reported);
        EXPECT_EQ(counter % kWritesPerFrame, 0) << "a frame was saved in part";
        for (int i = 1; i <= counter; ++i) {
            ASSERT_EQ(store.GetInt("n" + std::to_string(i)), i);
            // The default "?" tells a missing key from a stored empty string, such as the one for
            // step 64.
            ASSERT_EQ(store.GetString("s" + std::to_string(i), "?"), Filler(i));
        }
        // Steps begun after the last commit must leave nothing behind.
        EXPECT_FALSE(store.HasKey("n" + std::to_string(counter + 1)));
        reported = counter;
    }
    EXPECT_TRUE(logs.empty());
}

}  // namespace
}  // namespace engine::storage
