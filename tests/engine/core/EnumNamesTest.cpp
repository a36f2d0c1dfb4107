// An enum's values, numbers and texts come from one list; the engine's own lists keep the texts
// that traces and messages print.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/EnumList.h"
#include "engine/core/Log.h"

namespace {

// Every form a line can take: a number, nothing (counting on), a number with a text of its own.
#define TEST_LAMP_STATES(X) X(Dark, -2) X(Dim) X(Lit, 5, "on") X(Blinking)

enum class Lamp : std::int16_t { TEST_LAMP_STATES(THRONG_ENUM_MEMBER) };

THRONG_ENUM_NAMES(Lamp, TEST_LAMP_STATES, const char* LampText, nullptr)

std::vector<std::pair<std::string_view, Lamp>> LampPairs() {
    using enum Lamp;
    return {TEST_LAMP_STATES(THRONG_ENUM_PAIR)};
}

TEST(EnumList, GivesEachValueItsNumberAndItsText) {
    struct Case {
        Lamp value;
        int number;
        const char* text;
    };
    const Case cases[] = {{Lamp::Dark, -2, "Dark"},
                          {Lamp::Dim, -1, "Dim"},
                          {Lamp::Lit, 5, "on"},
                          {Lamp::Blinking, 6, "Blinking"}};
    const auto pairs = LampPairs();
    ASSERT_EQ(pairs.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(static_cast<int>(c.value), c.number) << c.text;
        EXPECT_STREQ(LampText(c.value), c.text);
        // The table a parser reads holds the same texts, in the list's order.
        EXPECT_EQ(pairs[i].first, c.text);
        EXPECT_EQ(pairs[i].second, c.value) << c.text;
    }
    for (int n : {-3, 0, 4, 7}) EXPECT_EQ(LampText(static_cast<Lamp>(n)), nullptr) << n;
}

TEST(EnumList, LogLevelsKeepTheTracesLowerCaseNames) {
    struct Case {
        engine::LogLevel level;
        const char* name;
    };
    for (const Case& c : {Case{engine::LogLevel::Info, "info"}, Case{engine::LogLevel::Warning, "warning"},
                          Case{engine::LogLevel::Error, "error"}})
        EXPECT_STREQ(engine::LogLevelName(c.level), c.name);
    EXPECT_STREQ(engine::LogLevelName(static_cast<engine::LogLevel>(3)), "info");
}

}  // namespace
