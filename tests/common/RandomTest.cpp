/*
 * Checks Random through its public calls: equal seeds replay equal sequences, float ranges include
 * both ends, integer ranges leave out the upper one, and sphere samples respect the unit radius.
 * The tests build their own generators from constant seeds, so a failure repeats on the next run.
 */
#include "common/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace common {
namespace {

TEST(Random, TheSameSeedReplaysTheSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        // Two seeds may agree on single draws, so one difference in the thousand is enough.
        differs |= x != c.NextU32();
    }
    EXPECT_TRUE(differs);
    a.Seed(7);
    b.Seed(7);
    EXPECT_EQ(a.Range(0.0f, 1.0f), b.Range(0.0f, 1.0f));
    EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

TEST(Random, FloatsStayInsideTheClosedRangeAndReachBothEnds) {
    struct Bounds {
        float min, max;
    };
    // Spans whose ends do not add up exactly in float arithmetic.
    for (const Bounds r : {Bounds{0, 1}, Bounds{0.1f, 0.7f}, Bounds{-1, 1}, Bounds{-3.3f, 1e4f}, Bounds{5, 5}}) {
        Random rng(1);
        float lo = r.max, hi = r.min;
        for (int i = 0; i < 200000; ++i) {
            const float v = rng.Range(r.min, r.max);
            ASSERT_GE(v, r.min);
            ASSERT_LE(v, r.max);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // A thousandth of the span: from -1 to 1 the draws must come within 0.002 of each end. For
        // {5, 5} it is 0, and every draw must be 5.
        const float slack = (r.max - r.min) * 1e-3f;
        EXPECT_LE(lo, r.min + slack);
        EXPECT_GE(hi, r.max - slack);
    }
}

TEST(Random, IntegersNeverReachTheUpperBound) {
    Random rng(2);
    std::set<int> seen;
    for (int i = 0; i < 10000; ++i) {
        const int v = rng.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // A list pick with the bound count - 1 never takes the last element.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(rng.Range(0, 1), 0);
    // An empty or inverted range gives back its first argument.
    EXPECT_EQ(rng.Range(4, 4), 4);
    EXPECT_EQ(rng.Range(4, -4), 4);
}

TEST(Random, SphereSamplesLieInsideOrOnTheUnitSphere) {
    Random rng(3);
    for (int i = 0; i < 10000; ++i) {
        ASSERT_LE(rng.insideUnitSphere().sqrMagnitude(), 1.0f);
        ASSERT_NEAR(rng.onUnitSphere().magnitude(), 1.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace common
