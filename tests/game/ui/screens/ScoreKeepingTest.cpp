// The run's score keeper: what each deed is worth, the fresh start of each stage, and the stage's
// best kept only when beaten.
#include <gtest/gtest.h>

#include <limits>

#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/events/MessageInteractItem.h"
#include "game/state/InteractType.h"
#include "game/ui/screens/ScoreManager.h"
#include "tests/game/ui/screens/ScreensFixture.h"

namespace screens {
namespace {

using game::GameStateManager;
using Stats = game::GameStatisticsManager;

// Drives the score through posted events and state changes, then reads the running total from the
// game statistics and the best from the stage's entry in the catalog. The fixture wakes a keeper
// and makes the first catalog stage the current one, and its helpers post a death by victim tag or
// a pick-up by kind. Tests that count events call Ready first, because the fixture's reset leaves
// the score at -1.
struct ScoreKeeping : ScreensWorld {
    game::ScoreManager* keeper = nullptr;
    ScoreKeeping() {
        engine::GameObject& g = Inactive("ScoreManager", nullptr);
        keeper = &g.Add<game::ScoreManager>();
        g.SetActive(true);
        game::DataManager::CurrentStage(catalog->list[0]);
    }
    void Dies(const char* tag) {
        engine::GameObject& victim = world.Spawn("Victim");
        victim.tag(tag);
        game::MessageAttack m;
        m.victim = &victim;
        game::PostEvent(game::EventID::OnDeath, m);
    }
    void PicksUp(game::InteractType kind) {
        game::MessageInteractItem m;
        m.interactType = kind;
        game::PostEvent(game::EventID::OnItemPickUp, m);
    }
};

TEST_F(ScoreKeeping, EachDeedIsWorthItsPointsAndNothingElseCounts) {
    GameStateManager::Ready();
    EXPECT_EQ(Stats::Score(), 0) << "a stage starts from nothing";
    PicksUp(game::InteractType::Ally);
    EXPECT_EQ(Stats::Score(), 10);
    // The total is cumulative: 10 for the ally, 25 more for the enemy, then 5 for the coin makes
    // 40.
    Dies("Enemy");
    EXPECT_EQ(Stats::Score(), 35);
    Dies("Coin");
    EXPECT_EQ(Stats::Score(), 40);
    // A fallen ally, a broken trap part, a weapon or a boost pick-up are worth nothing.
    Dies("Ally");
    Dies("Trap");
    PicksUp(game::InteractType::Hammer);
    PicksUp(game::InteractType::Shield);
    EXPECT_EQ(Stats::Score(), 40);
}

TEST_F(ScoreKeeping, TheBestIsKeptOnlyWhenBeaten) {
    struct Run {
        int recruits;
        bool won;
        int best;  // afterwards
    };
    // All runs share one catalog entry, so their order matters. Three recruits give 30 even in a
    // lost run, two give 20 and leave the 50 alone, and six raise it to 60 although that run is
    // lost too.
    const Run runs[] = {{3, false, 30}, {5, true, 50}, {2, true, 50}, {6, false, 60}};
    for (const Run& r : runs) {
        // Ready puts the score back to zero; without that the second run would end at 80 instead
        // of 50.
        GameStateManager::Ready();
        for (int i = 0; i < r.recruits; ++i) PicksUp(game::InteractType::Ally);
        if (r.won)
            GameStateManager::Complete();
        else
            GameStateManager::GameOver();
        EXPECT_EQ(catalog->list[0]->score, r.best) << r.recruits << " recruits";
    }
}

TEST_F(ScoreKeeping, AScoreAtTheTopStaysThereAndAnUnsetOneCountsFromZero) {
    // The -1 must not enter the sum, or the result would be 6.
    Stats::score = -1;  // before any stage
    game::ScoreManager::Add(7);
    EXPECT_EQ(Stats::Score(), 7);
    // Only 3 points of room are left, so a plain addition of 25 would overflow a signed int.
    Stats::score = std::numeric_limits<int>::max() - 3;
    game::ScoreManager::Add(25);
    EXPECT_EQ(Stats::Score(), std::numeric_limits<int>::max());
    game::ScoreManager::Add(-5);
    EXPECT_EQ(Stats::Score(), std::numeric_limits<int>::max()) << "points are never taken away";
}

TEST_F(ScoreKeeping, AKeeperSwitchedOffCountsNothing) {
    GameStateManager::Ready();
    keeper->gameObject()->SetActive(false);
    PicksUp(game::InteractType::Ally);
    Dies("Enemy");
    EXPECT_EQ(Stats::Score(), 0);
    // The same keeper counts again once awake, and the deeds missed while it slept are not made up
    // for.
    keeper->gameObject()->SetActive(true);
    PicksUp(game::InteractType::Ally);
    EXPECT_EQ(Stats::Score(), 10);
}

}  // namespace
}  // namespace screens
