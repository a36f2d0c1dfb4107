// Seeded random numbers: repeatable, and ranges with the engine's ends.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "tests/support/CaseNames.h"

namespace {

TEST(Random, TheSameSeedGivesTheSameNumbers) {
    engine::Random::InitState(42);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) a.push_back(engine::Random::Range(0, 1000));
    engine::Random::InitState(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(engine::Random::Range(0, 1000), a[static_cast<size_t>(i)]);
    engine::Random::InitState(43);
    int same = 0;
    for (int i = 0; i < 50; ++i) same += engine::Random::Range(0, 1000) == a[static_cast<size_t>(i)];
    // Two unrelated draws from about 1000 values agree once in 1000, so chance gives about 0.05
    // matches in 50. The limit of 5 leaves room for luck and still catches a seed whose value
    // makes no difference, which would give 50.
    EXPECT_LT(same, 5);
}

struct IntCase {
    int min, max;
    bool inclusive;
    std::set<int> expected;  // every value that may come out, and all of them must
};
void PrintTo(const IntCase& c, std::ostream* os) {
    *os << (c.inclusive ? "RangeInclusive(" : "Range(") << c.min << ", " << c.max << ")";
}

class IntRanges : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntRanges, ProduceExactlyTheValuesOfTheRange) {
    const auto& c = GetParam();
    engine::Rng rng(7);
    std::set<int> seen;
    // With at most three possible values, missing one in 2000 draws is practically impossible, so
    // comparing the sets catches both a value outside the range and one that never comes. The
    // fixed seed makes the result the same on each run.
    for (int i = 0; i < 2000; ++i)
        seen.insert(c.inclusive ? rng.RangeInclusive(c.min, c.max) : rng.Range(c.min, c.max));
    EXPECT_EQ(seen, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, IntRanges,
                         ::testing::Values(IntCase{1, 3, false, {1, 2}},    // whole numbers: top excluded
                                           IntCase{1, 3, true, {1, 2, 3}},  // "from 1 to 3"
                                           IntCase{5, 5, false, {5}},       // empty range gives min
                                           IntCase{3, 1, true, {1, 2, 3}},  // either order
                                           IntCase{-2, 1, false, {-2, -1, 0}}),
                         [](const auto& testInfo) {
                             // The suffix is needed: 1 to 3 appears twice in the table, and
                             // googletest wants unique test names.
                             const IntCase& c = testInfo.param;
                             return testnames::NumberName(c.min) + "To" + testnames::NumberName(c.max) +
                                    (c.inclusive ? "Inclusive" : "Exclusive");
                         });

TEST(Random, RealRangesIncludeBothEnds) {
    engine::Rng rng(3);
    float lo = 1e9f, hi = -1e9f;
    // The last 0.001 at either end is 1/2000 of the width of 2, so an even spread puts about 100
    // of the 200000 draws there.
    for (int i = 0; i < 200000; ++i) {
        float v = rng.Range(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, -0.999f);
    EXPECT_GT(hi, 0.999f);
    for (int i = 0; i < 1000; ++i) EXPECT_LE(glm::length(rng.InsideUnitCircle()), 1.0f);
    for (int i = 0; i < 1000; ++i) EXPECT_NEAR(glm::length(rng.OnUnitSphere()), 1.0f, 1e-5f);
}

}  // namespace
