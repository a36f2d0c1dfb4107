#pragma once
// The scratch folder of the running test, named after it so that a leftover is easy to place.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/testing/ScratchDir.h"

namespace engine::testing {

inline ScratchDir ScratchForThisTest(std::string_view what = {}) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string label = info ? std::string(info->test_suite_name()) + "-" + info->name() : "outside-a-test";
    if (!what.empty()) label += "-" + std::string(what);
    return ScratchDir(label);
}

}  // namespace engine::testing
