#pragma once
// A headless world with the data side of the start-up scene (state machine and data manager) over
// a data folder of its own, a pinned clock and a small designed stage catalog. Every static the
// data manager keeps is put back between tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/testing/TestWorld.h"
#include "game/data/DataManager.h"
#include "game/data/DataUi.h"
#include "game/data/GameDataSerializer.h"
#include "game/data/StagesAsset.h"
#include "game/data/UserData.h"
#include "game/state/GameStateManager.h"
#include "game/util/LocalClock.h"
#include "tests/support/ScratchForThisTest.h"

namespace dm_test {

using Bytes = std::vector<std::uint8_t>;
using game::DataManager;
using game::GameStateManager;
using game::LocalClock;

inline const std::int64_t kNow = LocalClock::FromDate(2025, 6, 1, 12, 0, 0);

inline Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes Fixture(const std::string& name) {
    const Bytes b = ReadBytes(std::string(THRONG_FIXTURES_DIR) + "/nrbf/" + name);
    EXPECT_FALSE(b.empty()) << "missing fixture " << name;
    return b;
}

inline void ResetDataStatics() {
    DataManager::gameData.reset();
    DataManager::StagesAsset.reset();
    DataManager::IsFirstTime = false;
    DataManager::OnLoaded.Clear();
    game::UserData::OnCoinChanged.Clear();
    game::UserData::OnStarChanged.Clear();
    GameStateManager::isBusy = false;
    game::DataUi::Install(nullptr);
}

// The designed catalog: three stages named as the save fixtures name theirs.
inline std::shared_ptr<game::StagesAsset> MakeCatalog() {
    auto catalog = std::make_shared<game::StagesAsset>();
    for (int i = 0; i < 3; ++i) {
        auto s = std::make_shared<game::StageData>();
        s->id = "stage_00" + std::to_string(i + 1);
        s->name = "Stage " + std::to_string(i + 1);
        s->index = i;
        s->isUnlocked = i == 0;
        catalog->list.push_back(s);
    }
    return catalog;
}

class DataWorld : public ::testing::Test {
protected:
    DataWorld() {
        engine::Log::ConsoleEnabled(false);
        engine::Paths::SetPersistentDataPath(dir);
        engine::Prefs::Reload();
        ResetDataStatics();
        LocalClock::Pin(kNow);
    }
    ~DataWorld() override {
        world.reset();
        ResetDataStatics();
        LocalClock::Unpin();
        engine::Paths::Reset();
        engine::Prefs::Reload();
        engine::Log::ConsoleEnabled(true);
    }

    // The start-up scene's managers, in the order their objects are made (which is the order
    // they hear application events in). Nothing has started yet: the first Step loads.
    DataManager& Spawn(bool stateMachineFirst = true, bool loadOnStart = true) {
        if (stateMachineFirst) world->Spawn("GameState").Add<GameStateManager>();
        manager = &world->Spawn("DataManager").Add<DataManager>();
        if (!stateMachineFirst) world->Spawn("GameState").Add<GameStateManager>();
        manager->stagesAsset = engine::AssetRef<game::StagesAsset>("test/StagesAsset", designed);
        manager->loadOnStart = loadOnStart;
        return *manager;
    }

    game::UserData& User() { return *DataManager::UserData(); }
    std::filesystem::path SaveFile() const { return dir / "GameData.gd"; }
    std::filesystem::path BadFile() const { return dir / "GameData.gd.bad"; }
    game::GameData OnDisk() const { return game::LoadFromBytes(ReadBytes(SaveFile())); }

    // A relaunch in the same process: the run's statics go, the files stay.
    void Relaunch() {
        world.reset();
        ResetDataStatics();
        designed = MakeCatalog();
        world.emplace();
    }

    const engine::testing::ScratchDir dir = engine::testing::ScratchForThisTest();
    engine::ScopedLogCapture log;
    std::shared_ptr<game::StagesAsset> designed = MakeCatalog();
    std::optional<engine::testing::World> world{std::in_place};
    DataManager* manager = nullptr;
};

}  // namespace dm_test
