// What each character state leaves on the animator and the agent, and the chase over a real
// navigation mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "UnitTestSupport.h"

#include "engine/core/Trace.h"
#include "game/gameplay/units/AttackFiniteState.h"
#include "game/gameplay/units/BossMoveFiniteState.h"
#include "game/gameplay/units/DeathFiniteState.h"
#include "game/gameplay/units/JumpFiniteState.h"
#include "game/gameplay/units/MoveTargetFiniteState.h"
#include "game/gameplay/units/StandingFiniteState.h"
#include "game/gameplay/units/VictoryFiniteState.h"
#include "tests/support/ScratchForThisTest.h"

using game::EventID;
using unittest::Attack;
using unittest::BusEar;
using unittest::Fighter;

namespace {

// A power of two, so sums of frames are exact: 0.25 s is four steps and 0.5 s is eight. The frame
// numbers and turn shares expected below are worked out from this value.
constexpr float kFrame = 1.0f / 16.0f;
const char* const kTriggers[] = {"Attack", "InteruptAttack", "Jump", "Death", "Victory"};

// One fighter on a started stage, already standing when a test begins. Members are destroyed in
// reverse order, so the world with its fighter goes before the ear. Listening starts after Init,
// which keeps the fighter's first entry into standing out of the recorded events.
class States : public ::testing::Test {
protected:
    BusEar ear;
    engine::testing::World world{kFrame};
    Fighter* f = nullptr;

    void SetUp() override {
        unittest::StartStage(world);
        f = &unittest::SpawnFighter(world, "Ally", {0, 0, 0});
        f->Init();
        ear.Listen({EventID::OnTakeDamage, EventID::OnFSMStateEnter, EventID::OnFSMStateExit});
    }
    // Holds only the triggers that are set, so comparing the whole map also proves that no other
    // trigger of kTriggers was left on.
    std::map<std::string, bool> SetTriggers() const {
        std::map<std::string, bool> out;
        for (const char* t : kTriggers)
            if (unittest::Trigger(*f, t)) out[t] = true;
        return out;
    }
    void ClearTriggers() {
        for (const char* t : kTriggers) f->anim->ResetTrigger(t);
    }
};

// Each round enters a state from standing, then goes back to standing, and compares the triggers
// after both changes. Leaving attack must clear Attack and raise InteruptAttack; leaving jump,
// victory or death must leave nothing set.
TEST_F(States, EachStateFiresAndResetsItsTriggersOnEntryAndExit) {
    using Make = std::function<std::shared_ptr<game::FiniteState>(Fighter&)>;
    struct Case {
        const char* what;
        Make make;
        std::vector<const char*> setBefore;  // triggers already set when it is entered
        std::map<std::string, bool> afterEnter, afterExit;
        // Whether entering the state must raise the fighter's stop count. Attack and jump halt the
        // unit; victory and death do not.
        bool stops;
    };
    const Make attack = [](Fighter& c) {
        return std::make_shared<game::AttackFiniteState>(&c, c.fsm.get(), 1.0f);
    };
    const Make jump = [](Fighter& c) {
        return std::make_shared<game::JumpFiniteState>(&c, c.fsm.get(), 1.0f);
    };
    // Victory is the fighter's own long-lived state object, while the other makers build a new
    // state for each entry.
    const Make victory = [](Fighter& c) { return c.victoryState; };
    const Make death = [](Fighter& c) {
        return std::make_shared<game::DeathFiniteState>(&c, c.fsm.get(), glm::vec3(0, 0, -1), 2);
    };
    // The first two cases differ in what is already set. A leftover InteruptAttack must be gone
    // once attack is entered, and a leftover Attack must still read as set afterwards.
    const Case cases[] = {
        {"attack", attack, {"InteruptAttack"}, {{"Attack", true}}, {{"InteruptAttack", true}}, true},
        {"attack after a stale attack",
         attack,
         {"Attack"},
         {{"Attack", true}},
         {{"InteruptAttack", true}},
         true},
        {"jump", jump, {}, {{"Jump", true}}, {}, true},
        {"victory", victory, {}, {{"Victory", true}}, {}, false},
        {"death", death, {}, {{"Death", true}}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Init puts the fighter back in standing, whatever the last round did. The triggers are
        // cleared after it and before setBefore is applied, so the maps hold only what this
        // round's state changes and setBefore produce.
        f->Init();
        ClearTriggers();
        for (const char* t : c.setBefore) f->anim->SetTrigger(t);
        const int stops = f->stops;
        f->fsm->ChangeState(c.make(*f));
        EXPECT_EQ(SetTriggers(), c.afterEnter);
        EXPECT_EQ(f->stops > stops, c.stops);
        f->fsm->ChangeState(f->standState);
        EXPECT_EQ(SetTriggers(), c.afterExit);
    }
}

// Both triggers are expected because two states act in one change: leaving attack clears Attack
// and sets InteruptAttack, then entering victory adds Victory without touching InteruptAttack. The
// attack names no victim, which is enough to enter the state.
TEST_F(States, FromAttackToVictoryTheAnimatorGetsInteruptAttackThenVictory) {
    game::PostEvent(EventID::OnAttack, Attack(f->gameObject(), nullptr, 1.0f, 0.25f));
    game::GameStateManager::WaitComplete();
    EXPECT_EQ(f->CurrentState(), f->victoryState);
    EXPECT_EQ(SetTriggers(), (std::map<std::string, bool>{{"InteruptAttack", true}, {"Victory", true}}));
}

TEST_F(States, TheDeathVariantIsSetOnlyWhenOneWasChosen) {
    const int flip = engine::Animator::StringToHash("Front Twist Flip");
    struct Case {
        int death;
        float expected;
    };
    for (auto c : {Case{3, 3.0f}, Case{0, 0.0f}, Case{-1, 7.0f}}) {
        // 7 is a marker that no case passes as a variant. If it is still there, the state did not
        // write the parameter. Variant 0 must overwrite it, since 0 is a real choice and only -1
        // means none.
        f->anim->SetFloat(flip, 7.0f);
        auto s = std::make_shared<game::DeathFiniteState>(f, f->fsm.get(), glm::vec3(0, 0, 1), c.death);
        f->fsm->ChangeState(s);
        EXPECT_EQ(f->anim->GetFloat(flip), c.expected) << "death " << c.death;
    }
    auto plain = std::make_shared<game::DeathFiniteState>(f, f->fsm.get(), glm::vec3(0, 0, 1));
    EXPECT_EQ(plain->deathType, -1);
}

// The turn is made by the frames, not by the entry. One frame covers clamp(1/16 x 10) = 0.625 of
// the way, so from +z towards +x the facing is (0.625, 0, 0.375) normalised; twenty more frames
// leave no visible rest.
TEST_F(States, ADyingBodyTurnsTowardsItsForwardUnlessThatIsNearlyNothing) {
    f->tf()->forward({0, 0, 1});
    f->fsm->ChangeState(std::make_shared<game::DeathFiniteState>(f, f->fsm.get(), glm::vec3(1, 0, 0)));
    world.Step(1);
    EXPECT_NEAR(glm::length(f->tf()->forward() - glm::normalize(glm::vec3(0.625f, 0, 0.375f))), 0.0f, 1e-4f);
    world.Step(20);
    EXPECT_NEAR(glm::length(f->tf()->forward() - glm::vec3(1, 0, 0)), 0.0f, 1e-3f);

    // A forward only 0.05 long counts as no direction. It points to -z, so if it were used the
    // body would swing away from +x within the five frames.
    f->fsm->ChangeState(std::make_shared<game::DeathFiniteState>(f, f->fsm.get(), glm::vec3(0, 0, -0.05f)));
    world.Step(5);
    EXPECT_NEAR(glm::length(f->tf()->forward() - glm::vec3(1, 0, 0)), 0.0f, 1e-3f);
}

TEST_F(States, StandingHandsAnAllysPositionBackFromItsAgentOnly) {
    for (bool ally : {true, false}) {
        SCOPED_TRACE(ally ? "ally" : "enemy");
        f->ally = ally;
        // Switched on first, so that a cleared flag can only come from the state change. In the
        // first round the fighter is already standing, so this also needs ChangeState to run a
        // state that is already the current one.
        f->Agent()->updatePosition(true);
        f->fsm->ChangeState(f->standState);
        EXPECT_EQ(f->Agent()->updatePosition(), !ally);
        EXPECT_TRUE(SetTriggers().empty()) << "standing touches no animator parameter";
    }
}

// The first attack would deal its damage in the fifth frame after its post, three frames after the
// second attack starts. The second lasts 0.5 s, eight frames, and deals its damage in the ninth.
// Twelve steps cover both moments, so damage from the replaced attack would show up as an extra
// frame number.
TEST_F(States, ASecondAttackReplacesTheFirstWhoseDamageNeverComes) {
    auto& enemy = unittest::SpawnFighter(world, "Enemy", {0, 0, 2});
    enemy.Init();
    f->target = enemy.gameObject();
    game::PostEvent(EventID::OnAttack, Attack(f->gameObject(), enemy.gameObject(), 1.0f, 0.25f));
    // Holding the pointer keeps the first state alive, so its address cannot be reused and the
    // inequality below really means a new object.
    auto first = f->CurrentState();
    world.Step(2);
    // Clears the first attack's triggers. What is read afterwards comes from the second post
    // alone: leaving the first attack raises InteruptAttack, and entering the second takes it
    // back.
    ClearTriggers();
    const int second = engine::Time::frameCount();
    game::PostEvent(EventID::OnAttack, Attack(f->gameObject(), enemy.gameObject(), 1.0f, 0.5f));
    EXPECT_NE(f->CurrentState(), first);
    EXPECT_EQ(SetTriggers(), (std::map<std::string, bool>{{"Attack", true}}))
        << "InteruptAttack was reset again";
    world.Step(12);
    ASSERT_EQ(ear.Frames(EventID::OnTakeDamage), std::vector<int>{second + 9})
        << "one damage, the second attack's";
}

// Cancel posts the damage inside the call, before any frame runs, and leaves the attack as the
// current state. Since the state goes on, it must remember that its damage is spent; eight frames
// pass the fifth, where the damage would otherwise fall.
TEST_F(States, CancellingAnAttackRunsItsDamageNowAndOnlyOnce) {
    auto& enemy = unittest::SpawnFighter(world, "Enemy", {0, 0, 2});
    f->target = enemy.gameObject();
    game::PostEvent(EventID::OnAttack, Attack(f->gameObject(), enemy.gameObject(), 1.0f, 0.25f));
    auto attack = std::dynamic_pointer_cast<game::AttackFiniteState>(f->CurrentState());
    ASSERT_TRUE(attack);
    attack->Cancel();
    EXPECT_EQ(ear.Of(EventID::OnTakeDamage).size(), 1u);
    EXPECT_EQ(f->CurrentState(), attack);
    world.Step(8);
    EXPECT_EQ(ear.Of(EventID::OnTakeDamage).size(), 1u);
}

// The jump lasts eight frames and ends in OnDone, which changes the state from within the jump's
// own update. The exit of the old state must be told before the entry of the new one, both times.
TEST_F(States, EveryStateTellsItsEntryAndExitWithItself) {
    auto jump = std::make_shared<game::JumpFiniteState>(f, f->fsm.get(), 0.5f);
    jump->OnDone = [this] { f->fsm->ChangeState(f->standState); };  // as the ally does
    ear.heard.clear();
    f->fsm->ChangeState(jump);
    world.Step(10);
    // Entries are written with a plus and exits with a minus, so one list checks names, kinds and
    // order together.
    std::vector<std::string> road;
    for (const auto& h : ear.heard)
        if (h.id != EventID::OnTakeDamage)
            road.push_back((h.id == EventID::OnFSMStateEnter ? "+" : "-") +
                           h.param.As<game::StateRef>().name);
    EXPECT_EQ(road, (std::vector<std::string>{"-StandingFiniteState", "+JumpFiniteState", "-JumpFiniteState",
                                              "+StandingFiniteState"}));
    EXPECT_EQ(f->CurrentState(), f->standState);
}

TEST_F(States, TheTraceNamesTheStatesAUnitGoesThrough) {
    const engine::testing::ScratchDir dir = engine::testing::ScratchForThisTest();
    const auto file = dir / "trace.jsonl";
    ASSERT_TRUE(engine::Trace::Open(file));
    game::PostEvent(EventID::OnAttack, Attack(f->gameObject(), nullptr, 0.0f, 0.25f));
    // Closed before reading, so that what was traced is in the file. The trace was opened after
    // the fighter stood, so of the standing state only the exit is looked for.
    engine::Trace::Close();
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    auto has = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has(R"("id":"OnFSMStateExit","payload":"StandingFiniteState")"));
    EXPECT_TRUE(has(R"("id":"OnFSMStateEnter","payload":"AttackFiniteState")"));
}

// ---------------------------------------------------------------------------------------------
// Chasing over the navigation mesh

class Chase : public ::testing::Test {
protected:
    engine::testing::World world{kFrame};
    void SetUp() override {
        unittest::StartStage(world);
        unittest::BuildRoad(world);
    }
    // Starts a fighter with a stopping distance equal to the game's own constant, which the
    // arrival checks below compare against, and a speed of 6 units a second.
    Fighter& Runner(const char* name, const glm::vec3& at) {
        auto& r = unittest::SpawnFighter(world, name, at);
        r.Agent()->stoppingDistance = game::FiniteState::STOPPING_DISTANCE;
        r.Agent()->speed = 6.0f;
        r.Init();
        return r;
    }
    // Distance over the ground only, so a difference in height between the agent, the unit and its
    // target does not count.
    static float Flat(const glm::vec3& p, const glm::vec3& q) {
        return glm::length(glm::vec2(p.x - q.x, p.z - q.z));
    }
};

// About 32.6 units lie between start and marker, some 5.4 s at speed 6, so the 20 s limit leaves
// ample room. While the agent does not drive the unit the two can stand apart; entering the chase
// must first bring the agent to the unit, or the unit would jump back to (-3, 0, 5).
TEST_F(Chase, TheAgentCarriesTheUnitFromWhereItStandsToItsTarget) {
    auto& runner = Runner("Ally", {-3, 0, 5});
    auto& marker = world.Spawn("Marker");
    marker.transform()->position({4, 0, 40});
    world.Step(2);
    runner.tf()->position({-2, 0, 8});  // placed by its formation while the agent was off
    runner.target = &marker;
    runner.fsm->ChangeState(std::make_shared<game::MoveTargetFiniteState>(&runner, runner.fsm.get()));
    EXPECT_TRUE(runner.Agent()->updatePosition());
    EXPECT_NEAR(Flat(runner.Agent()->nextPosition(), {-2, 0, 8}), 0.0f, 0.05f)
        << "starts from where it stands";

    const bool arrived = world.RunUntil(
        [&] {
            // The path is asked for first, so a remaining distance read before there is a path
            // cannot pass for an arrival.
            return runner.Agent()->hasPath() &&
                   runner.Agent()->remainingDistance() - game::FiniteState::STOPPING_DISTANCE <= 0.0f;
        },
        20.0);
    ASSERT_TRUE(arrived) << "remaining " << runner.Agent()->remainingDistance();
    world.RunFor(0.5);
    EXPECT_LE(Flat(runner.tf()->position(), marker.transform()->position()),
              game::FiniteState::STOPPING_DISTANCE + 0.1f);
    // At sixteen frames a second the run takes over eighty frames, so more than 30 moves shows
    // continuous steering rather than a single order at the start.
    EXPECT_GT(runner.moves, 30) << "steered every frame";

    runner.fsm->ChangeState(runner.standState);
    EXPECT_FALSE(runner.Agent()->updatePosition()) << "the agent lets go when the chase ends";
}

// They start about 30 units apart. Each must cover at least 5 units along the road, so the test
// fails if one waits while the other does all the running.
TEST_F(Chase, APairRunsAtEachOtherAndMeets) {
    auto& ally = Runner("Ally", {-2, 0, 5});
    auto& enemy = Runner("Enemy", {3, 0, 35});
    game::PostEvent(EventID::OnAttackInRange, Attack(enemy.gameObject(), ally.gameObject()));
    const bool met =
        world.RunUntil([&] { return Flat(ally.tf()->position(), enemy.tf()->position()) < 1.6f; }, 20.0);
    ASSERT_TRUE(met) << Flat(ally.tf()->position(), enemy.tf()->position());
    EXPECT_GT(ally.tf()->position().z, 10.0f) << "both ran";
    EXPECT_LT(enemy.tf()->position().z, 30.0f) << "both ran";
}

TEST_F(Chase, ATargetThatIsGoneStopsTheSteeringButTheStateStays) {
    auto& runner = Runner("Ally", {0, 0, 5});
    auto* marker = &world.Spawn("Marker");
    marker->transform()->position({0, 0, 45});
    runner.target = marker;
    runner.fsm->ChangeState(std::make_shared<game::MoveTargetFiniteState>(&runner, runner.fsm.get()));
    world.Step(4);
    engine::Destroy(marker);
    // One frame lets the destruction take effect before the moves are counted, so the ten frames
    // that follow must add none.
    world.Step(1);
    const int moves = runner.moves;
    world.Step(10);
    EXPECT_EQ(runner.moves, moves);
    EXPECT_FALSE(runner.target);
    EXPECT_TRUE(std::dynamic_pointer_cast<game::MoveTargetFiniteState>(runner.CurrentState()));
}

// The step is a share of what is left, so the boss slows as it nears the point. After eleven
// frames 0.375 to the eleventh power of the ten units remains, about 0.0002.
TEST_F(Chase, TheWalkingBossEasesTowardsItsPoint) {
    auto& boss = Runner("Boss", {0, 0, 10});
    auto& point = world.Spawn("Point");
    point.transform()->position({0, 0, 20});
    auto move = std::make_shared<game::BossMoveFiniteState>(&boss, boss.fsm.get(), point.transform());
    EXPECT_EQ(move->speed, 10.0f);
    boss.fsm->ChangeState(move);
    world.Step(1);
    // clamp(1/16 x 10) = 0.625 of the 10 units left.
    EXPECT_NEAR(boss.tf()->position().z, 16.25f, 1e-3f);
    world.Step(10);
    EXPECT_NEAR(boss.tf()->position().z, 20.0f, 1e-2f);
}

}  // namespace
