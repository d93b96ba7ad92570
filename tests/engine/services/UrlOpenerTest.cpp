/*
 * Checks which addresses an opener accepts and how an accepted one reaches an outside program. The
 * two address lists feed a recording opener, and the refused list is run again against the system
 * opener. For the launch itself, the fixture writes a small shell script into a temporary
 * directory, has the system opener start it, and reads back the arguments the script saw.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/RecordingUrlOpener.h"
#include "engine/services/SystemUrlOpener.h"

using engine::services::RecordingUrlOpener;
using engine::services::SystemUrlOpener;
using engine::services::UrlOpenStatus;

namespace {

// Covers other schemes, a missing host, a malformed separator, spaces, control characters,
// option-like text and non-ASCII bytes. The explicit length 20 (18 characters, the NUL and x)
// keeps the embedded NUL, where a plain literal would end.
const std::vector<std::string> kRefused = {
    "",
    "javascript:alert(1)",
    "file:///etc/passwd",
    "ftp://example.com/",
    "mailto:someone@example.com",
    "data:text/html,<b>x</b>",
    "http://",
    "https://",
    "http:/example.com",
    "httpx://example.com",
    "http://a b",
    " http://example.com",
    "-x http://example.com",
    "--help",
    "http://example.com\n--help",
    "http://example.com\t",
    "http://example.com\x7f",
    std::string("http://example.com\0x", 20),
    "http://example.com/\xc3\xa9",
};

const std::vector<std::string> kOpened = {
    "http://example.com",
    "https://example.com/privacy?lang=en&v=2#top",
    "HTTPS://Example.COM/Path",
    "hTtP://x",
};

}  // namespace

TEST(UrlOpener, RefusesAnythingButPlainWebAddressesBeforeLaunching) {
    RecordingUrlOpener opener;
    for (auto& url : kRefused) {
        EXPECT_FALSE(RecordingUrlOpener::IsOpenable(url)) << url;
        EXPECT_EQ(opener.Open(url), UrlOpenStatus::Refused) << url;
    }
    EXPECT_TRUE(opener.opened().empty());
}

TEST(UrlOpener, HandsWebAddressesOverUnchanged) {
    RecordingUrlOpener opener;
    for (auto& url : kOpened) EXPECT_EQ(opener.Open(url), UrlOpenStatus::Opened) << url;
    // Comparing the whole lists also pins the order and the original letter case.
    EXPECT_EQ(opener.opened(), kOpened);
}

class SystemUrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's inside this string, so it must be writable and dir_ can be
        // taken only afterwards.
        std::string tmpl = (std::filesystem::temp_directory_path() / "kinetic-url-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // A stand-in for xdg-open that writes its argument count and arguments, one a line.
    std::string FakeOpener() {
        const auto script = dir_ / "fake-open";
        // Output goes to args.tmp and is then renamed, so args appears only once complete and the
        // polling reader cannot catch half of it. The stream is a temporary that closes at the end
        // of this statement, before the script is run.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << (dir_ / "args.tmp").string()
                              << "'\nmv '" << (dir_ / "args.tmp").string() << "' '" << args().string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script.string();
    }
    std::filesystem::path args() const { return dir_ / "args"; }

    // The opener is not waited for; its output appears when it has run.
    std::string WaitForArgs() {
        // Polls for about ten seconds (1000 x 10 ms); if the file never comes, the result is an
        // empty string and the caller's comparison fails.
        for (int i = 0; i < 1000 && !std::filesystem::exists(args()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::stringstream s;
        s << std::ifstream(args()).rdbuf();
        return s.str();
    }

    std::filesystem::path dir_;
    std::vector<std::string> log_;
    SystemUrlOpener::LogSink sink_ = [this](std::string_view l) { log_.emplace_back(l); };
};

TEST_F(SystemUrlOpenerTest, PassesTheAddressAsOneArgumentWithoutAShell) {
    SystemUrlOpener opener(sink_, FakeOpener());
    // Shell syntax stays literal text: nothing expands or splits it.
    const std::string url = "https://example.com/?a=1;touch${IFS}x&b=`id`|$(id)'\"";
    EXPECT_EQ(opener.Open(url), UrlOpenStatus::Opened);
    // The leading 1 is the script's argument count, which shows that the address was not split.
    EXPECT_EQ(WaitForArgs(), "1\n" + url + "\n");
    EXPECT_TRUE(log_.empty());
}

TEST_F(SystemUrlOpenerTest, RefusedAddressesNeverStartTheOpener) {
    // A missing program would log a start failure if anything reached the spawn.
    SystemUrlOpener opener(sink_, (dir_ / "missing-opener").string());
    for (auto& url : kRefused) EXPECT_EQ(opener.Open(url), UrlOpenStatus::Refused) << url;
    EXPECT_TRUE(log_.empty());
}

TEST_F(SystemUrlOpenerTest, AMissingOpenerFailsWithOneLogLine) {
    SystemUrlOpener opener(sink_, "kinetic-no-such-opener");
    EXPECT_EQ(opener.Open("https://example.com"), UrlOpenStatus::Failed);
    // Stops the test when the count is wrong, because the next lines index the first entry.
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("kinetic-no-such-opener"), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find("https://example.com"), std::string::npos) << log_[0];
}
