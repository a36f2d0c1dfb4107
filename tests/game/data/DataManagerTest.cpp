// The data manager: first launch, loading saved games, sessions, the saves on pause and quit,
// the resets, and the stage progress that goes out to the save and comes back.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DataManagerTestSupport.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "game/core/GameCoreManager.h"
#include "game/data/DataUi.h"
#include "game/data/ItemExtend.h"
#include "game/data/UnlockType.h"

using namespace dm_test;
using engine::LogLevel;
using game::GameData;

namespace {

using DataManagerTest = DataWorld;

TEST_F(DataManagerTest, FirstLaunchCreatesFreshDataAndAnnouncesIt) {
    std::vector<GameData*> announced;
    // Has to be added before the world steps, because that is when the manager loads and announces
    // the data.
    DataManager::OnLoaded.Add([&](GameData& d) { announced.push_back(&d); });
    Spawn();
    world->Step();

    ASSERT_TRUE(DataManager::gameData);
    EXPECT_EQ(log->Count(LogLevel::Warning, "[LoadData] Error GameData NOT found"), 1) << log->Dump();
    EXPECT_EQ(log->Count(LogLevel::Info, "CreateData in "), 1) << log->Dump();
    EXPECT_EQ(log->Count("LoadData in "), 0);
    EXPECT_EQ(User().session, 1);
    EXPECT_EQ(User().totalTimePlay, 1);
    EXPECT_TRUE(DataManager::IsFirstTime);
    EXPECT_EQ(User().versionInstall, 0) << "the start-up flow records the build on a first launch";
    EXPECT_TRUE(DataManager::gameData->stages.empty());
    // Compares addresses: exactly one announcement was made, and it passed the stored record
    // itself rather than a copy.
    ASSERT_EQ(announced, std::vector<GameData*>{DataManager::gameData.get()});
    EXPECT_FALSE(std::filesystem::exists(SaveFile())) << "nothing is written until a save";

    // The run-time catalog holds the designed stages themselves, in order.
    ASSERT_TRUE(DataManager::StagesAsset);
    // The catalog object is new but its entries are shared with the designed one, so progress
    // written through either is seen through both. Other tests here read results from designed for
    // that reason.
    ASSERT_NE(DataManager::StagesAsset, designed);
    ASSERT_EQ(DataManager::StagesAsset->list.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(DataManager::StagesAsset->list[i], designed->list[i]);

    // A second load keeps that catalog and replaces the record.
    const auto firstData = DataManager::gameData;
    const auto firstCatalog = DataManager::StagesAsset;
    DataManager::Load();
    EXPECT_EQ(log->Count(LogLevel::Info, "stageDatas is not NULL"), 1);
    EXPECT_EQ(DataManager::StagesAsset, firstCatalog);
    EXPECT_NE(DataManager::gameData, firstData);
    EXPECT_EQ(announced.size(), 2u);
}

TEST_F(DataManagerTest, LoadsBothSaveFixtures) {
    struct Case {
        const char* file;
        int coin, level, session, versionInstall;
        std::int64_t totalTimePlay;
        bool firstTime;
        int stars;  // summed over the catalog after the saved progress is applied
    };
    // default.gd: session -7 and a save from 2024, so the new session's +1 is refused by the
    // positive-only guard; versionInstall 101 is kept. empty.gd: an unreadable (null) date reads as
    // 1999, so a session is counted, and no play time makes it a first launch.
    const Case cases[] = {
        {"default.gd", 123456, 57, -7, 101, 9876543210123, false, 3 + 2 + 1},
        {"empty.gd", 0, 0, 1, 100000, 1, true, 0},
    };
    // Each fixture gets its own launch and a cleared log, so the counts below belong to one load
    // only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Relaunch();
        WriteBytes(SaveFile(), Fixture(c.file));
        std::vector<std::pair<int, int>> starChanges;
        game::UserData::OnStarChanged.Add(
            [&](int change, int now) { starChanges.emplace_back(change, now); });
        log->Clear();
        Spawn();
        world->Step();

        EXPECT_EQ(log->Count(LogLevel::Info, "[LoadData] Done: GameData"), 1) << log->Dump();
        EXPECT_EQ(log->Count(LogLevel::Info, "LoadData in "), 1) << log->Dump();
        EXPECT_EQ(User().coin, c.coin);
        EXPECT_EQ(User().level, c.level);
        EXPECT_EQ(User().session, c.session);
        EXPECT_EQ(User().versionInstall, c.versionInstall);
        EXPECT_EQ(User().versionCurrent, 100000) << "the build number without a UI manager";
        EXPECT_EQ(User().totalTimePlay, c.totalTimePlay);
        EXPECT_EQ(DataManager::IsFirstTime, c.firstTime);
        // The player's stars are worked out again from the catalog after the stage progress is
        // applied; the number stored in the save does not survive.
        EXPECT_EQ(User().star, c.stars);
        EXPECT_TRUE(DataManager::gameData->stages.empty()) << "only the progress is taken over";
        // Turned into a string so that the text is compared and not two pointers.
        if (std::string(c.file) == "default.gd") {
            // 88 stars in the save, 6 in the catalog: the property books the spend and says so.
            EXPECT_EQ(starChanges, (std::vector<std::pair<int, int>>{{82, 6}}));
            const auto& s1 = *designed->list[0];
            EXPECT_EQ(s1.star, 3);
            EXPECT_EQ(s1.process, 100);
            EXPECT_EQ(s1.score, 98765);
            EXPECT_TRUE(s1.isUnlocked);
            EXPECT_TRUE(designed->list[1]->isUnlocked);
            EXPECT_FALSE(designed->list[2]->isUnlocked);
            EXPECT_EQ(designed->list[1]->index, 1) << "renumbered by position after the apply";
        } else {
            EXPECT_TRUE(starChanges.empty());
        }
    }
}

TEST_F(DataManagerTest, ASessionIsCountedFifteenMinutesAfterTheLastSave) {
    struct Case {
        std::int64_t secondsLater;
        int session;
    };
    // The limit is 900 seconds and counts as reached at exactly 900: 899 stays in session 1 and
    // 900 starts session 2. A whole day later is still just one session more.
    const Case cases[] = {{10 * 60, 1}, {15 * 60 - 1, 1}, {15 * 60, 2}, {15 * 60 + 1, 2}, {86'400, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsLater);
        Relaunch();
        // Without this the second case would load the save of the first and not start at session
        // 1.
        std::filesystem::remove(SaveFile());
        LocalClock::Pin(kNow);
        Spawn();
        world->Step();
        ASSERT_EQ(User().session, 1);
        world->Quit();  // saves with the time of the last update

        Relaunch();
        // The clock counts in ticks, so the seconds are scaled before they are added. The time is
        // pinned before the manager loads, since the comparison with the saved time happens there.
        LocalClock::Pin(kNow + c.secondsLater * LocalClock::TicksPerSecond);
        Spawn();
        world->Step();
        EXPECT_EQ(User().session, c.session);
        // The first run saved a play time above zero, so the second one no longer counts as a
        // first launch, even when no new session began.
        EXPECT_FALSE(DataManager::IsFirstTime);
    }
}

// Stands in for the UI above the data: writes down the toasts asked for.
struct ToastsHeard : game::DataUi {
    std::vector<std::string> errors;
    int BundleVersion() const override { return kNoBuild; }
    void ShowError(const std::string& message) override { errors.push_back(message); }
};

TEST_F(DataManagerTest, TheWalletThroughTheLoadedRecord) {
    // The test keeps its own pointer to read the messages afterwards. It is installed before the
    // manager starts.
    auto ui = std::make_shared<ToastsHeard>();
    game::DataUi::Install(ui);
    Spawn();
    world->Step();
    std::vector<std::pair<int, int>> coins;
    game::UserData::OnCoinChanged.Add([&](int change, int now) { coins.emplace_back(change, now); });

    // The wallet starts at 0, so the listener hears a change of 999,999. The spend that follows is
    // reported as a positive 30, and only the new balance shows the direction.
    User().totalCoin(999'999);
    User().totalCoin(999'969);  // a spend of 30
    EXPECT_EQ(coins, (std::vector<std::pair<int, int>>{{999'999, 999'999}, {30, 999'969}}));
    EXPECT_EQ(User().totalCoinSpend, 30);

    // Sets the field past the property, which gives a balance one above the highest the property
    // accepted earlier. The next call through the property refuses it: the 5 is not stored, the
    // balance becomes 100, both totals go to 0 and no listener is told.
    User().coin = 1'000'000;
    // Forgets the two earlier notifications, so the list being empty below speaks for the refused
    // write alone.
    coins.clear();
    log->Clear();
    User().totalCoin(5);
    EXPECT_EQ(User().coin, 100);
    EXPECT_EQ(User().totalCoinEarn, 0);
    EXPECT_EQ(User().totalCoinSpend, 0);
    EXPECT_TRUE(coins.empty());
    // The error goes to the UI's toast.
    EXPECT_EQ(ui->errors, std::vector<std::string>{"Don't do that!"});
}

// The records look up the player and the stages through sources that the data manager fills in.
// Comparing addresses shows that they get the live objects, so a change to a stage is seen at
// once.
TEST_F(DataManagerTest, TheRecordsAndManagersReadThroughTheDataManager) {
    Spawn();
    world->Step();
    EXPECT_EQ(game::ItemExtend::user(), DataManager::UserData());
    EXPECT_EQ(game::ItemExtend::stages(), DataManager::StagesAsset.get());
    EXPECT_EQ(User().TotalStageUnlocked(), 1);
    // Changes the shared entry directly, without telling the player's record. The count still goes
    // up because it is taken from the catalog on each call.
    designed->list[1]->isUnlocked = true;
    EXPECT_EQ(User().TotalStageUnlocked(), 2);

    // The third stage is still locked here; the setter selects it anyway, so checking for a lock
    // is up to the caller.
    DataManager::CurrentStage(designed->list[2]);
    EXPECT_EQ(DataManager::CurrentStage(), designed->list[2]);
    EXPECT_TRUE(designed->list[2]->isSelected);
    // The core manager names it when the stage loads.
    world->Spawn("GameCoreManager").Add<game::GameCoreManager>();
    world->Step();
    log->Clear();
    GameStateManager::LoadGame();
    EXPECT_EQ(log->Count(LogLevel::Info, "Game Core goto LoadGame: Stage 3"), 1) << log->Dump();

    // An empty test group is drawn from the game's seeded random numbers: the same seed, the
    // same group, and every group turns up.
    std::set<std::string> groups;
    // The generator is seeded again before the second draw, so both draws start from the same
    // state. Each uses a new record whose group is still empty, and twenty seeds are enough to
    // reach all three groups.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        engine::Random::InitState(seed);
        const std::string first = game::UserData().ABTesting();
        engine::Random::InitState(seed);
        EXPECT_EQ(game::UserData().ABTesting(), first) << "seed " << seed;
        groups.insert(first);
    }
    EXPECT_EQ(groups, (std::set<std::string>{"A", "B", "C"}));
}

TEST_F(DataManagerTest, StageProgressGoesOutWithTheSaveAndComesBack) {
    Spawn();
    world->Step();
    // Nothing was selected, so the getter falls back to the first stage and unlocks it, which is
    // also why it gets a record in the save.
    auto stage = DataManager::CurrentStage();
    ASSERT_EQ(stage, designed->list[0]);
    stage->star = 3;
    stage->process = 80;
    designed->list[2]->unlockPay = 5;  // paid towards but still locked: kept
    DataManager::Save(false);
    EXPECT_EQ(log->Count(LogLevel::Info, "ConvertData in "), 1);
    EXPECT_EQ(log->Count(LogLevel::Info, "SaveData in "), 1);
    // The cloud message belongs to Save(true); with false only the local file is written.
    EXPECT_EQ(log->Count("Save cloud is not implement!"), 0);

    const GameData disk = OnDisk();
    // The first stage is unlocked and the third is partly paid for. The second has neither, so it
    // gets no record and the saved ids skip from stage_001 to stage_003.
    ASSERT_EQ(disk.stages.size(), 2u);
    EXPECT_EQ(disk.stages[0].id, "stage_001");
    EXPECT_EQ(disk.stages[1].id, "stage_003");
    EXPECT_EQ(*disk.user->lastTimeUpdate, LocalClock::Format(kNow));

    Relaunch();
    Spawn();
    world->Step();
    EXPECT_EQ(designed->list[0]->star, 3);
    EXPECT_EQ(designed->list[0]->process, 80);
    EXPECT_EQ(designed->list[2]->unlockPay, 5);
    EXPECT_FALSE(designed->list[1]->isUnlocked);
    // The total is added up from the catalog again: 3 stars on the first stage and none on the
    // others.
    EXPECT_EQ(User().star, 3);
}

// On a pause both managers are notified, and the state machine sets the busy flag. The save must
// happen exactly once whether that flag is set before or after the data manager hears the notice.
TEST_F(DataManagerTest, TheBackgroundSaveHappensWhicheverManagerHearsThePauseFirst) {
    for (bool stateMachineFirst : {true, false}) {
        SCOPED_TRACE(stateMachineFirst ? "state machine first" : "data manager first");
        Relaunch();
        // Removes the file of the previous order, so that its existence below proves a save in
        // this run.
        std::filesystem::remove(SaveFile());
        Spawn(stateMachineFirst);
        world->Step(2);
        log->Clear();

        world->ApplicationPause(true);
        EXPECT_TRUE(GameStateManager::isBusy);
        EXPECT_EQ(log->Count(LogLevel::Info, "SaveData in "), 1) << log->Dump();
        ASSERT_TRUE(std::filesystem::exists(SaveFile()));
        EXPECT_EQ(log->Count("Save cloud is not implement!"), 0);

        // Already in the background: a repeated notice does not save again; coming back never does.
        world->ApplicationPause(true);
        world->ApplicationPause(false);
        EXPECT_FALSE(GameStateManager::isBusy);
        EXPECT_EQ(log->Count(LogLevel::Info, "SaveData in "), 1) << log->Dump();

        // Back in the foreground for a frame, the next trip to the background saves again.
        world->Step();
        // The log was not cleared since the first pause, so 2 stands for one save per trip to the
        // background.
        world->ApplicationPause(true);
        EXPECT_EQ(log->Count(LogLevel::Info, "SaveData in "), 2) << log->Dump();
    }
}

TEST_F(DataManagerTest, SavesOnPauseAndQuitOnlyWhenAskedTo) {
    struct Case {
        bool saveOnPause, saveOnQuit;
    };
    // The pair with both flags on is left out because the pause and quit tests around this one
    // already see both saves.
    for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(std::to_string(c.saveOnPause) + std::to_string(c.saveOnQuit));
        Relaunch();
        std::filesystem::remove(SaveFile());
        Spawn();
        manager->saveOnPause = c.saveOnPause;
        manager->saveOnQuit = c.saveOnQuit;
        world->Step();
        log->Clear();
        world->ApplicationPause(true);
        EXPECT_EQ(log->Count("SaveData in "), c.saveOnPause ? 1 : 0);
        world->ApplicationPause(false);
        world->Step();
        world->Quit();
        // The log covers pause and quit together, so the expected count is the sum: 1 with one
        // flag on, 0 with none.
        EXPECT_EQ(log->Count("SaveData in "), (c.saveOnPause ? 1 : 0) + (c.saveOnQuit ? 1 : 0));
        // Only the save on quit asks for the cloud as well; the one on pause stays local.
        EXPECT_EQ(log->Count("Save cloud is not implement!"), c.saveOnQuit ? 1 : 0);
        EXPECT_EQ(std::filesystem::exists(SaveFile()), c.saveOnPause || c.saveOnQuit);
    }
}

TEST_F(DataManagerTest, QuittingSavesTheWholeRecord) {
    Spawn();
    world->Step();
    User().level = 4;
    User().totalCoin(250);
    // Quitting saves by itself. Level was set as a plain field and coins through the property, and
    // both have to reach the file.
    world->Quit();
    EXPECT_EQ(log->Count(LogLevel::Info, "Save cloud is not implement!"), 1);
    EXPECT_EQ(log->Count(LogLevel::Info, "[SaveData] Done: GameData\n" + SaveFile().string()), 1)
        << log->Dump();
    const GameData disk = OnDisk();
    EXPECT_EQ(disk.user->level, 4);
    EXPECT_EQ(disk.user->coin, 250);
    EXPECT_EQ(disk.user->session, 1);
    EXPECT_EQ(disk.user->totalTimePlay, 1);
}

TEST_F(DataManagerTest, WithoutLoadedDataOrAManagerNothingIsSavedOrLoaded) {
    // Without a manager this call returns quietly, while Load below throws.
    DataManager::Save(true);  // no manager
    EXPECT_THROW(
        {
            try {
                DataManager::Load();
            } catch (const std::exception& e) {
                // EXPECT_THROW checks only the type, so the message is compared here and the
                // exception is thrown on for the outer check.
                EXPECT_STREQ(e.what(), "Data Manager instance is NULL. Maybe it hasn't been created.");
                throw;
            }
        },
        std::exception);

    Spawn(true, /*loadOnStart=*/false);
    world->Step();
    EXPECT_FALSE(DataManager::gameData);
    // The manager is there but holds no data, and the save ends before its first log line, the
    // cloud one included. Writing here would replace a player's file with nothing.
    DataManager::Save(true);
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    EXPECT_EQ(log->Count("SaveData"), 0);
    EXPECT_EQ(log->Count("Save cloud"), 0);
}

TEST_F(DataManagerTest, DoLoadLoadsOnceAndWaitsForNothingWhenTheDataIsThere) {
    // Without a manager it ends at once, quietly.
    engine::GameObject& runner = world->Spawn("Runner");
    // Does nothing itself; a routine needs a component to run on, and this one outlasts the
    // manager's arrival so that it can host all three runs.
    struct Idle : engine::Component {};
    auto& host = runner.Add<Idle>();
    host.StartRoutine(DataManager::DoLoad());
    world->Step();
    // One step was enough, so DoLoad ends instead of waiting for a manager that may never come.
    EXPECT_EQ(host.runningRoutineCount(), 0);
    EXPECT_EQ(log->Count(LogLevel::Error, ""), 0) << log->Dump();

    Spawn(true, /*loadOnStart=*/false);
    world->Step();
    // Loading on start is switched off, so the data found after this step can only come from the
    // routine.
    host.StartRoutine(DataManager::DoLoad());
    world->Step();
    EXPECT_TRUE(DataManager::gameData);
    EXPECT_EQ(log->Count("CreateData in "), 1);
    EXPECT_EQ(host.runningRoutineCount(), 0);

    host.StartRoutine(DataManager::DoLoad());
    world->Step();
    EXPECT_EQ(log->Count(LogLevel::Warning, "GameData not NULL"), 1);
    EXPECT_EQ(log->Count("CreateData in "), 1) << "the data was there: no second load";
    EXPECT_EQ(log->Count("GameData load "), 0);
}

TEST_F(DataManagerTest, ResetDeletesTheSaveAndEveryPreference) {
    Spawn();
    world->Step();
    // Pausing writes the save file, which gives Reset something to delete.
    world->ApplicationPause(true);
    ASSERT_TRUE(std::filesystem::exists(SaveFile()));
    engine::Prefs::SetInt("Music", 3);
    engine::Prefs::SetString("Debug", "on");
    // Puts the preferences into storage, so that the reload further down would bring them back if
    // Reset cleared only the copy in memory.
    ASSERT_TRUE(engine::Prefs::Save());

    DataManager::Reset();
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    EXPECT_FALSE(engine::Prefs::HasKey("Music"));
    // Reads the stored preferences again and so drops what is in memory; the checks after it are
    // about the stored state.
    engine::Prefs::Reload();  // as the next launch reads them
    EXPECT_FALSE(engine::Prefs::HasKey("Music"));
    EXPECT_FALSE(engine::Prefs::HasKey("Debug"));
    EXPECT_EQ(log->Count(LogLevel::Info, "Reset game data"), 1);

    DataManager::Reset();  // nothing left to delete: no complaint
    EXPECT_EQ(log->Count(LogLevel::Error, ""), 0) << log->Dump();
}

TEST_F(DataManagerTest, ResetAndUpdateDataPreparesTheShippedCatalog) {
    Spawn();
    world->Step();
    // Gives every stage values that differ from what the reset should leave, including a Gold
    // unlock type, so that an untouched field would show.
    for (auto& s : designed->list) {
        s->isUnlocked = s->isSelected = true;
        s->star = 2;
        s->totalPlay = 7;
        s->count = 4;
        s->unlockType = game::UnlockType::Gold;
    }
    DataManager::Save(false);
    ASSERT_TRUE(std::filesystem::exists(SaveFile()));
    // Clears the stage progress, sets the unlock rules again by position and deletes the save
    // file. Afterwards only the first stage is unlocked, and none is selected.
    manager->ResetAndUpdateData();

    for (std::size_t i = 0; i < designed->list.size(); ++i) {
        const auto& s = *designed->list[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(s.isUnlocked, i == 0);
        EXPECT_FALSE(s.isSelected);
        EXPECT_EQ(s.star, 0);
        EXPECT_EQ(s.totalPlay, 0);
        EXPECT_EQ(s.count, 0);
        EXPECT_EQ(s.unlockType, game::UnlockType::Star);
        // Prices in stars equal the position, so the three stages cost 0, 1 and 2.
        EXPECT_EQ(s.unlockPrice, static_cast<int>(i));
    }
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    EXPECT_EQ(log->Count(LogLevel::Info, "Reset and Update data to BUILD!!!"), 1);
    EXPECT_EQ(log->Count(LogLevel::Error, ""), 0) << log->Dump();

    // A manager without a catalog cannot prepare one: it says so and deletes nothing.
    DataManager::Save(false);
    // Takes the designed catalog away from the manager after a new save was written, so the file
    // checked at the end is one that this second call could have deleted.
    manager->stagesAsset = {};
    manager->ResetAndUpdateData();
    EXPECT_EQ(log->Count(LogLevel::Error, "Please update and save DATA before build!!!"), 1);
    EXPECT_EQ(log->Count(LogLevel::Error, "no stage catalog"), 1);
    EXPECT_TRUE(std::filesystem::exists(SaveFile()));
}

}  // namespace
