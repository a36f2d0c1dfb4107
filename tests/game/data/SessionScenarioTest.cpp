// The real executable, launched again and again on one data folder: the first run leaves a save,
// a relaunch soon after keeps the session count, one a quarter of an hour after the last save
// adds a session, and an unreadable save starts fresh with the old file kept aside.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "game/data/GameDataSerializer.h"
#include "game/util/LocalClock.h"
#include "tests/support/ScratchForThisTest.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using game::LocalClock;

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class SessionScenario : public ::testing::Test {
protected:
    SessionScenario() { fs::create_directories(dir / "data"); }

    // One headless launch of 120 frames that quits the normal way; its log is kept in `output`.
    int Launch() {
        const fs::path log = dir / "run.log";
        const std::string command = std::string("'") + THRONG_BINARY +
                                    "' --headless --frames 120 --data-dir '" + (dir / "data").string() +
                                    "' > '" + log.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        output = ReadText(log);
        return status;
    }

    game::GameData Saved() { return game::LoadFromBytes(ReadBytes(dir / "data" / "GameData.gd")); }

    const engine::testing::ScratchDir dir = engine::testing::ScratchForThisTest();
    std::string output;
};

TEST_F(SessionScenario, SessionsAcrossRelaunchesOfTheGame) {
    ASSERT_EQ(Launch(), 0) << output;
    EXPECT_NE(output.find("CreateData in "), std::string::npos) << output;
    game::GameData first = Saved();
    ASSERT_TRUE(first.user);
    EXPECT_EQ(first.user->session, 1);
    EXPECT_EQ(first.user->totalTimePlay, 1);
    EXPECT_FALSE(first.stages.empty()) << "the first stage is unlocked and kept";

    ASSERT_EQ(Launch(), 0) << output;
    EXPECT_NE(output.find("LoadData in "), std::string::npos) << output;
    game::GameData second = Saved();
    EXPECT_EQ(second.user->session, 1) << "relaunched within seconds";
    EXPECT_NE(second.user->versionInstall, 0) << "a load records the build";
    EXPECT_EQ(second.user->versionCurrent, second.user->versionInstall);

    // As if the last save was 16 minutes ago.
    second.user->LastTimeUpdate(LocalClock::NowTicks() - 16 * 60 * LocalClock::TicksPerSecond);
    WriteBytes(dir / "data" / "GameData.gd", game::SaveToBytes(second));
    ASSERT_EQ(Launch(), 0) << output;
    EXPECT_EQ(Saved().user->session, 2);
}

TEST_F(SessionScenario, AnUnreadableSaveStartsFreshAndIsKeptAside) {
    std::mt19937 random(17);
    Bytes junk(400);
    for (auto& b : junk) b = static_cast<std::uint8_t>(random());
    WriteBytes(dir / "data" / "GameData.gd", junk);

    ASSERT_EQ(Launch(), 0) << output;
    EXPECT_NE(output.find("[LoadData]: Exception: GameData "), std::string::npos) << output;
    EXPECT_EQ(ReadBytes(dir / "data" / "GameData.gd.bad"), junk);
    const game::GameData fresh = Saved();
    EXPECT_EQ(fresh.user->session, 1);
    EXPECT_EQ(fresh.user->coin, 0);
}

}  // namespace
