/*
 * Checks both outcomes of a failed KINETIC_ASSERT: a swapped-in handler records it, and the
 * default handler ends the process. With NDEBUG one skipped test replaces them.
 */
#include "common/Assert.h"

#include <gtest/gtest.h>

#include <string>

namespace common {
namespace {

#ifdef NDEBUG
TEST(Assert, IsOffWithNdebug) { GTEST_SKIP() << "assertions are compiled out (NDEBUG); the dev preset has them"; }
#else

AssertionFailure g_seen{};
int g_calls = 0;
void Record(const AssertionFailure& f) {
    g_seen = f;
    ++g_calls;
}

TEST(Assert, AFalseConditionReachesTheHandlerWithFileAndLine) {
    const AssertHandler previous = SetAssertHandler(Record);
    g_calls = 0;
    int evaluated = 0;
    KINETIC_ASSERT(++evaluated == 1, "holds");
    EXPECT_EQ(g_calls, 0);
    // This must stay directly above the failing assertion, whose line number it predicts.
    const int line = __LINE__ + 1;
    KINETIC_ASSERT(evaluated > 5, "more than five");
    // Put back before the fatal ASSERT_EQ, which could leave the test with the recorder still
    // installed.
    SetAssertHandler(previous);
    ASSERT_EQ(g_calls, 1);
    EXPECT_EQ(g_seen.line, line);
    EXPECT_NE(std::string(g_seen.file).find("AssertTest.cpp"), std::string::npos);
    EXPECT_STREQ(g_seen.condition, "evaluated > 5");
    EXPECT_STREQ(g_seen.message, "more than five");
}

TEST(AssertDeathTest, TheDefaultHandlerNamesFileAndLineAndAborts) {
    EXPECT_DEATH(KINETIC_ASSERT(1 + 1 == 3, "arithmetic"),
                 "AssertTest.cpp:[0-9]+: assertion failed: 1 \\+ 1 == 3 \\(arithmetic\\)");
}
#endif

}  // namespace
}  // namespace common
