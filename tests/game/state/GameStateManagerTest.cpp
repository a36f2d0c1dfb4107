// The global game state: suppression of repeats, forced Idle, re-entry and the trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Trace.h"
#include "engine/core/testing/TestWorld.h"
#include "game/state/GameStateManager.h"
#include "tests/support/ScratchForThisTest.h"

using game::GameState;
using game::GameStateManager;

namespace {

// One notification as a subscriber received it. The data is kept as text because a std::any has no
// equality, and whole lists of these are compared.
struct Heard {
    GameState current, last;
    std::string data;
    bool operator==(const Heard&) const = default;
};
// GoogleTest uses this to print the lists when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Heard& h) {
    return os << "(" << game::ToString(h.current) << ", " << game::ToString(h.last) << ", " << h.data << ")";
}

// A dash stands for data that has no description, which includes a change made without data.
std::string Text(const game::StateData& d) { return game::StateDataText::Describe(d).value_or("-"); }

// Subscribes for its lifetime and writes down what it hears.
struct Ear {
    std::vector<Heard> heard;
    // Optional reaction, run after the notification is written down, so a state change made inside
    // it is recorded after the one that caused it.
    std::function<void(GameState)> react;
    void On(GameState c, GameState l, const game::StateData& d) {
        heard.push_back({c, l, Text(d)});
        if (react) react(c);
    }
    // The binding holds the address of this Ear, so an Ear must stay where it was built.
    // OnStateChanged is static and outlives the test, so the destructor has to take the binding
    // out again.
    Ear() { GameStateManager::OnStateChanged.Add(engine::Bind<&Ear::On>(this)); }
    ~Ear() { GameStateManager::OnStateChanged.Remove(engine::Bind<&Ear::On>(this)); }
};

class StateMachine : public ::testing::Test {
protected:
    // The world is declared first because members are initialized in order and the manager is
    // spawned into it.
    engine::testing::World world;
    GameStateManager& gsm = world.Spawn("GameStateManager").Add<GameStateManager>();
};

// The second Idle sends nothing, yet it moves the last state from LoadGame to Idle, so current and
// last end up equal.
TEST_F(StateMachine, SettingTheCurrentStateAgainIsSilentButMovesLastState) {
    Ear ear;
    GameStateManager::LoadGame();
    GameStateManager::Idle();
    GameStateManager::Idle();
    EXPECT_EQ(ear.heard, (std::vector<Heard>{{GameState::LoadGame, GameState::None, "-"},
                                             {GameState::Idle, GameState::LoadGame, "-"}}));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
    EXPECT_EQ(GameStateManager::LastState(), GameState::Idle);
}

TEST_F(StateMachine, PlayAfterPauseCarriesPauseAsLast) {
    Ear ear;
    GameStateManager::Play();
    GameStateManager::Pause();
    GameStateManager::Play();
    ASSERT_EQ(ear.heard.size(), 3u);
    EXPECT_EQ(ear.heard[2], (Heard{GameState::Play, GameState::Pause, "-"}));
}

// A forced Idle from Idle is sent as two changes: to None with the data stored so far, then to
// Idle with the new data.
TEST_F(StateMachine, ForcedIdleSendsNoneWithTheOldDataThenIdle) {
    GameStateManager::Ready(std::string("old"));
    GameStateManager::Idle(std::string("first"));
    // The Ear is made only now, so the two setup calls above stay out of its list.
    Ear ear;
    GameStateManager::Idle(std::string("new"), /*force=*/true);
    EXPECT_EQ(ear.heard, (std::vector<Heard>{{GameState::None, GameState::Idle, "first"},
                                             {GameState::Idle, GameState::None, "new"}}));
    EXPECT_EQ(std::any_cast<std::string>(GameStateManager::stateChangedData), "new");
}

// Subscribers are called in the order they were added, so first reacts before second has heard of
// Restart.
TEST_F(StateMachine, ANestedChangeRunsWholeBeforeTheRestOfTheOuterNotification) {
    Ear first, second;
    // The reaction is called again for the nested LoadGame; testing for Restart keeps it from
    // nesting without end.
    first.react = [](GameState s) {
        if (s == GameState::Restart) GameStateManager::LoadGame(std::string("nested"));
    };
    GameStateManager::Restart(std::string("outer"));
    EXPECT_EQ(first.heard, (std::vector<Heard>{{GameState::Restart, GameState::None, "outer"},
                                               {GameState::LoadGame, GameState::Restart, "nested"}}));
    // The later subscriber hears the nested change first, then the outer one with its own values.
    EXPECT_EQ(second.heard, (std::vector<Heard>{{GameState::LoadGame, GameState::Restart, "nested"},
                                                {GameState::Restart, GameState::None, "outer"}}));
    // Finishing the outer notification does not write its own state back.
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
}

TEST_F(StateMachine, SubscribingDuringANotificationAffectsOnlyLaterOnes) {
    Ear ear;
    std::unique_ptr<Ear> late;
    ear.react = [&](GameState) {
        // Only the first notification creates the late subscriber; without the test, Pause would
        // replace it and lose what it had heard.
        if (!late) late = std::make_unique<Ear>();
    };
    GameStateManager::Play();
    EXPECT_TRUE(late->heard.empty());
    GameStateManager::Pause();
    EXPECT_EQ(late->heard.size(), 1u);
}

// The flag is static, so it is read without going through the instance that the fixture spawned.
TEST_F(StateMachine, IsBusyFollowsTheApplicationPause) {
    world.ApplicationPause(true);
    EXPECT_TRUE(GameStateManager::isBusy);
    world.ApplicationPause(false);
    EXPECT_FALSE(GameStateManager::isBusy);
}

TEST_F(StateMachine, EveryChangeGoesToTheTrace) {
    const engine::testing::ScratchDir dir = engine::testing::ScratchForThisTest();
    const auto file = dir / "trace.jsonl";
    ASSERT_TRUE(engine::Trace::Open(file));
    GameStateManager::LoadGame();
    GameStateManager::LoadGame();  // suppressed: no line
    GameStateManager::Finishing(std::string("FinishBoss"));
    // The trace is closed before it is read, so that buffered lines have reached the file.
    engine::Trace::Close();
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // An assertion, because both lines are indexed below.
    ASSERT_EQ(lines.size(), 2u);
    // Only a fragment is searched for, which leaves the other fields of the line free to change. A
    // change without data is written as null, not as the dash used by Text.
    EXPECT_NE(lines[0].find(R"("kind":"state","state":"LoadGame","last":"None","data":null)"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find(R"("state":"Finishing","last":"LoadGame","data":"FinishBoss")"),
              std::string::npos)
        << lines[1];
}

// No manager is spawned here, so a setter changes no state and notifies nobody, but its data can
// still be read afterwards.
TEST(StateMachineWithoutInstance, SettersOnlyStoreTheData) {
    engine::testing::World world;
    Ear ear;
    GameStateManager::Play(std::string("kept"));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::None);
    EXPECT_EQ(GameStateManager::LastState(), GameState::None);
    EXPECT_TRUE(ear.heard.empty());
    EXPECT_EQ(std::any_cast<std::string>(GameStateManager::stateChangedData), "kept");
}

}  // namespace
