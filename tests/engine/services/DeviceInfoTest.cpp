// The machine's facts as the game reads them headless, and the buzz that reaches a motor only
// when the window backend has put one in.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/services/DeviceInfo.h"

namespace engine {
namespace {

TEST(Device, HeadlessFactsAndASilentVibrate) {
    EXPECT_FALSE(DeviceInfo::model().empty());
    EXPECT_FALSE(DeviceInfo::deviceModel().empty());
    EXPECT_GT(DeviceInfo::systemMemorySize(), 0);
    EXPECT_GE(DeviceInfo::processorCount(), 1);
    EXPECT_EQ(DeviceInfo::graphicsDeviceName(), "Null Device") << "no renderer has handed in its device";
    Screen::SetSize(540, 960);
    EXPECT_EQ(DeviceInfo::orientation(), DeviceOrientation::Portrait);
    Screen::SetSize(1280, 720);
    EXPECT_EQ(DeviceInfo::orientation(), DeviceOrientation::LandscapeLeft);
    Screen::Reset();
    ScopedLogCapture log;
    const int before = DeviceInfo::vibrateRequests();
    DeviceInfo::Vibrate();
    EXPECT_EQ(DeviceInfo::vibrateRequests(), before + 1);
    EXPECT_TRUE(log->lines().empty()) << log->Dump();
}

TEST(Device, ABuzzReachesTheMotorPutInAndNoneAfterItIsTakenOut) {
    int buzzes = 0;
    DeviceInfo::SetVibrator([&] { ++buzzes; });
    DeviceInfo::Vibrate();
    DeviceInfo::Vibrate();
    EXPECT_EQ(buzzes, 2);
    DeviceInfo::SetVibrator(nullptr);
    const int before = DeviceInfo::vibrateRequests();
    DeviceInfo::Vibrate();
    EXPECT_EQ(buzzes, 2);
    EXPECT_EQ(DeviceInfo::vibrateRequests(), before + 1) << "asked for all the same";
}

}  // namespace
}  // namespace engine
