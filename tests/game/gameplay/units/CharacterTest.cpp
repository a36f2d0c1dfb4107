// Fighting characters: pairing, attacks and their damage, the delayed death, the end of a
// stage, coming back from the pool, and turning.
#include <gtest/gtest.h>

#include <cmath>

#include "UnitTestSupport.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "game/gameplay/units/AttackFiniteState.h"
#include "game/gameplay/units/MoveTargetFiniteState.h"
#include "game/gameplay/units/StandingFiniteState.h"
#include "game/gameplay/units/UnitTypes.h"
#include "game/gameplay/units/VictoryFiniteState.h"

using game::EventID;
using game::GameStateManager;
using unittest::Attack;
using unittest::BusEar;
using unittest::Fighter;

namespace {

constexpr float kFrame = 1.0f / 16.0f;  // exact in binary: 0.25 s is four frames, no rounding
// SetUp gives this number the name DeadBody, the text held by Character::DEAD_LAYER, so the body
// of a dead character can be checked by number.
constexpr int kDeadLayer = 9;

// Two standing fighters, three units apart along z, on a stage that has been started. The tests
// drive them through posted events and count frames. Both are initialised before the ear listens,
// so the recorded lists start empty of their OnInit and first state entries.
class Fight : public ::testing::Test {
protected:
    BusEar ear;  // outlives the world, which holds its listeners
    engine::testing::World world{kFrame};
    Fighter* a = nullptr;
    Fighter* b = nullptr;

    void SetUp() override {
        engine::Layers::SetName(kDeadLayer, "DeadBody");
        unittest::StartStage(world);
        a = &unittest::SpawnFighter(world, "A", {0, 0, 0});
        b = &unittest::SpawnFighter(world, "B", {0, 0, 3});
        a->Init();
        b->Init();
        ear.Listen({EventID::OnAttackInRange, EventID::OnTakeDamage, EventID::OnShowFxImpact,
                    EventID::OnDeath, EventID::OnInit, EventID::OnFSMStateEnter, EventID::OnFSMStateExit});
    }
    // Layer names are shared by the whole process, so they are reset here to keep this fixture's
    // name out of later tests.
    void TearDown() override { engine::Layers::Reset(); }

    // Asks for the kind of the current state. It is also false when there is no current state,
    // because casting an empty pointer gives an empty pointer.
    template <class S>
    static bool In(const Fighter& f) {
        return std::dynamic_pointer_cast<S>(f.CurrentState()) != nullptr;
    }
    // A single post naming a as attacker and b as victim; both characters answer it by targeting
    // the other and starting to run.
    void Pair() { game::PostEvent(EventID::OnAttackInRange, Attack(a->gameObject(), b->gameObject())); }
    // Posts the damage event directly, skipping the attack that normally leads to it. The damage
    // amount is 0 and the victim still dies: the arrival of the event kills, and only the delay
    // matters.
    void Hit(Fighter& victim, float delay) {
        game::PostEvent(EventID::OnTakeDamage, Attack(nullptr, victim.gameObject(), 0.0f, 0.0f, delay));
    }
};

// The post goes out to both fighters, and each must find itself in either role. When the message
// names two other objects, neither fighter may take a target or leave standing.
TEST_F(Fight, AChaseZoneMakesBothTakeEachOtherAsTargetAndRunAtEachOther) {
    struct Case {
        const char* what;
        bool aAttacks;
        bool named;
    };
    for (auto c : {Case{"A attacks B", true, true}, Case{"B attacks A", false, true},
                   Case{"two others", true, false}}) {
        SCOPED_TRACE(c.what);
        // Init clears the targets and goes back to standing, so the last case does not inherit the
        // pairing of the ones before it.
        a->Init();
        b->Init();
        auto& x = world.Spawn("X");
        auto& y = world.Spawn("Y");
        engine::GameObject* attacker = c.named ? (c.aAttacks ? a : b)->gameObject() : &x;
        engine::GameObject* victim = c.named ? (c.aAttacks ? b : a)->gameObject() : &y;
        game::PostEvent(EventID::OnAttackInRange, Attack(attacker, victim));
        if (c.named) {
            EXPECT_EQ(a->target.get(), b->gameObject());
            EXPECT_EQ(b->target.get(), a->gameObject());
            EXPECT_TRUE(In<game::MoveTargetFiniteState>(*a));
            EXPECT_TRUE(In<game::MoveTargetFiniteState>(*b));
        } else {
            EXPECT_FALSE(a->target);
            EXPECT_FALSE(b->target);
            EXPECT_EQ(a->CurrentState(), a->standState);
            EXPECT_EQ(b->CurrentState(), b->standState);
        }
    }
}

TEST_F(Fight, EachPairingMakesAFreshMoveState) {
    Pair();
    // Kept as a shared pointer so the first state stays alive; otherwise a new state could be
    // given the same address and look like the old one.
    auto first = a->CurrentState();
    Pair();
    EXPECT_NE(a->CurrentState(), first);
    EXPECT_TRUE(In<game::MoveTargetFiniteState>(*a));
}

// The full chain for a 0.25 s attack: posted in frame 0, damage in frame 5, death in frame 9. In
// the first case B is hit in frame 5 and still lands its own blow on A in that frame, because its
// death comes four frames later. An attack with damage 0 plays out without posting any damage.
TEST_F(Fight, AttacksEndInDamageAndTheDamagedDieAQuarterSecondLater) {
    struct Case {
        const char* what;
        float damageA, damageB;
        std::vector<std::string> damaged;  // victims of the OnTakeDamage posts, in order
    };
    const Case cases[] = {
        {"both hit", 1.0f, 1.0f, {"B", "A"}},
        {"only A hits", 1.0f, 0.0f, {"B"}},
        {"neither hits", 0.0f, 0.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before Init and Pair; the checks below pick out single event kinds, so the state
        // changes those two cause do not disturb them.
        ear.heard.clear();
        a->Init();
        b->Init();
        Pair();
        const int start = engine::Time::frameCount();
        game::PostEvent(EventID::OnAttack, Attack(a->gameObject(), b->gameObject(), c.damageA, 0.25f));
        game::PostEvent(EventID::OnAttack, Attack(b->gameObject(), a->gameObject(), c.damageB, 0.25f));
        EXPECT_TRUE(In<game::AttackFiniteState>(*a));
        // Three frames more than the last expected event, so a late or repeated damage or death
        // would be caught as well.
        world.Step(12);

        // Four frames of 0.25 s of attack; the damage step in the fifth.
        EXPECT_EQ(ear.Victims(EventID::OnTakeDamage), c.damaged);
        for (int f : ear.Frames(EventID::OnTakeDamage)) EXPECT_EQ(f - start, 5);
        for (const auto& h : ear.Of(EventID::OnTakeDamage)) {
            // The damage post is a new message, not the attack's own passed on: the attack's
            // damage of 1 and time of 0.25 both read 0 here, while the delay before death is
            // filled in.
            const auto& m = h.param.As<game::MessageAttack>();
            EXPECT_EQ(m.delay, 0.25f);
            EXPECT_EQ(m.damage, 0.0f);
            EXPECT_EQ(m.time, 0.0f);
            EXPECT_NE(m.attacker, m.victim);
        }
        // Each death 0.25 s (four frames) after its damage, in the order the delayed calls fire.
        EXPECT_EQ(ear.Victims(EventID::OnDeath), c.damaged);
        for (int f : ear.Frames(EventID::OnDeath)) EXPECT_EQ(f - start, 9);
        EXPECT_EQ(ear.Of(EventID::OnShowFxImpact).size(), c.damaged.size());
        for (Fighter* f : {a, b}) {
            // The fighters are looked up by name, because the expected victims are written as
            // names. With no damage the list is empty and both must be alive.
            const bool damaged = std::find(c.damaged.begin(), c.damaged.end(), f->name()) != c.damaged.end();
            EXPECT_EQ(f->isDead(), damaged) << f->name();
            EXPECT_TRUE(In<game::AttackFiniteState>(*f))
                << "neither the attack's end nor death changes the state";
        }
    }
}

TEST_F(Fight, DeathPutsTheBodyOnTheDeadLayerStillAndTellsOnce) {
    // Given a velocity on all three axes so that the stop at death is visible, including the fall,
    // which an ordinary StopMove would leave alone.
    b->rigid->velocity({1, 2, 3});
    const int stopsBefore = b->stops;
    Hit(*b, 0.25f);
    Hit(*b, 0.25f);  // a second hit replaces the pending death rather than adding one
    // Enough for both hits to have run out after four frames, so a second pending death would show
    // as a second B in the list.
    world.Step(10);
    ASSERT_EQ(ear.Victims(EventID::OnDeath), (std::vector<std::string>{"B"}));
    EXPECT_EQ(ear.Of(EventID::OnDeath)[0].param.As<game::MessageAttack>().delay, 0.25f)
        << "the hit's own message";
    EXPECT_TRUE(b->isDead());
    EXPECT_EQ(b->gameObject()->layer(), kDeadLayer);
    EXPECT_TRUE(b->rigid->isKinematic);
    EXPECT_EQ(b->rigid->velocity(), glm::vec3(0.0f));
    EXPECT_GT(b->stops, stopsBefore) << "the kind's own stop";
    EXPECT_FALSE(a->isDead());

    // A hit on a unit already dead must be dropped altogether. The impact count stays at the two
    // from the earlier hits, and four frames are more than the two a death without delay needs.
    Hit(*b, 0.0f);
    world.Step(4);
    EXPECT_EQ(ear.Of(EventID::OnDeath).size(), 1u);
    EXPECT_EQ(ear.Of(EventID::OnShowFxImpact).size(), 2u) << "no impact on the dead";
}

// A delay ends in the first frame in which enough time has passed: 0.1 s is 1.6 frames, so the
// second. Zero and negative delays also take two frames. The impact effect does not wait; it is
// posted during the hit itself.
TEST_F(Fight, TheDeathComesAfterTheDelayAndAtLeastTwoFramesForNone) {
    struct Case {
        float delay;
        int frames;  // after the hit, counting the frame after it as 1
    };
    for (auto c : {Case{0.0f, 2}, Case{-1.0f, 2}, Case{0.1f, 2}, Case{0.25f, 4}, Case{0.5f, 8}}) {
        SCOPED_TRACE(::testing::Message() << "delay " << c.delay);
        ear.heard.clear();
        a->Init();
        const int hit = engine::Time::frameCount();
        Hit(*a, c.delay);
        ASSERT_EQ(ear.Of(EventID::OnShowFxImpact).size(), 1u);
        EXPECT_EQ(ear.Of(EventID::OnShowFxImpact)[0].param.gameObject(), a->gameObject());
        // Stops one frame short to show the unit still alive, then takes the last frame. Together
        // the two checks pin the exact frame, not just an upper limit.
        world.Step(c.frames - 1);
        EXPECT_FALSE(a->isDead()) << "not yet";
        world.Step(1);
        EXPECT_TRUE(a->isDead());
        EXPECT_EQ(ear.Frames(EventID::OnDeath), std::vector<int>{hit + c.frames});
    }
}

// A character has one slot for a delayed call. The first call would be due eight frames after it
// was made, six after the second, which lies inside the twelve frames run here, so its absence
// means it was dropped and not merely late.
TEST_F(Fight, OneDelayedCallAtATimeTheNewReplacingTheOld) {
    std::vector<std::string> calls;
    a->DelayCall(0.5f, [&] { calls.push_back("first"); });
    world.Step(2);
    const int second = engine::Time::frameCount();
    int ranAt = 0;
    a->DelayCall(0.25f, [&] {
        calls.push_back("second");
        ranAt = engine::Time::frameCount();
    });
    world.Step(12);
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
    EXPECT_EQ(ranAt - second, 4);

    // A second hit before the first death call ran: the death comes at the second one's time.
    const int firstHit = engine::Time::frameCount();
    // The same slot carries the pending death. The first hit alone would kill in frame 8; the
    // second, two frames later with a delay of four, moves the death forward to frame 6.
    Hit(*b, 0.5f);
    world.Step(2);
    Hit(*b, 0.25f);
    world.Step(10);
    EXPECT_EQ(ear.Frames(EventID::OnDeath), std::vector<int>{firstHit + 2 + 4});
}

TEST_F(Fight, DamageKillsOnlyWhileTheStageIsPlayedOrFinishing) {
    struct Case {
        void (*set)(game::StateData);
        bool dies;
    };
    // The setters are held as function pointers, so each round reaches its state through the
    // game's own call. They take state data, and the empty braces pass a default one.
    for (auto c : {Case{&GameStateManager::Play, true}, Case{&GameStateManager::Finishing, true},
                   Case{&GameStateManager::Pause, false}, Case{&GameStateManager::Ready, false},
                   Case{&GameStateManager::Complete, false}}) {
        // Revives the unit killed in the previous round before the new state is set; without it a
        // later case would find it dead already.
        a->Init();
        c.set({});
        SCOPED_TRACE(game::ToString(GameStateManager::CurrentState()));
        Hit(*a, 0.0f);
        // One frame more than the two a death without delay takes, so being alive afterwards means
        // the hit was refused.
        world.Step(3);
        EXPECT_EQ(a->isDead(), c.dies);
    }
}

// Only the two waiting states make the living celebrate; going straight to GameOver changes
// nothing for them. A celebrating unit stops, drops its target and enters its victory state, all
// while the state is being set, with no frame in between.
TEST_F(Fight, TheEndOfAStageStopsTheLivingAndMakesThemCelebrate) {
    struct Case {
        void (*set)(game::StateData);
        bool celebrates;
    };
    for (auto c : {Case{&GameStateManager::WaitComplete, true}, Case{&GameStateManager::WaitGameOver, true},
                   Case{&GameStateManager::GameOver, false}}) {
        // Each round ends in a state where hits may not kill, so play has to be resumed before b
        // can be killed again.
        GameStateManager::Play();
        a->Init();
        b->Init();
        // Pairing comes before the hit so that b dies with a target and a move state, which gives
        // the last two checks something that could be lost.
        Pair();
        Hit(*b, 0.0f);
        world.Step(2);
        ASSERT_TRUE(b->isDead());
        auto bState = b->CurrentState();
        const int stops = a->stops;
        c.set({});
        SCOPED_TRACE(game::ToString(GameStateManager::CurrentState()));
        EXPECT_EQ(a->CurrentState() == a->victoryState, c.celebrates);
        EXPECT_EQ(!a->target, c.celebrates);
        EXPECT_EQ(a->stops > stops, c.celebrates);
        EXPECT_EQ(b->CurrentState(), bState) << "the dead keep their last state";
        EXPECT_TRUE(b->target) << "and their target";
    }
}

// Init is the way back for a reused unit. It sets the standing state directly instead of changing
// to it, so no exit is told for the state the unit died in. The layer is not restored, which
// leaves that to the code that spawns the unit.
TEST_F(Fight, InitBringsADeadUnitBackStandingWithoutLeavingItsState) {
    Pair();
    Hit(*a, 0.0f);
    world.Step(2);
    ASSERT_TRUE(a->isDead());
    ASSERT_TRUE(a->rigid->isKinematic);
    a->DelayCall(0.25f, [] { FAIL() << "a pending call must not outlive Init"; });
    // Forgets the events of the fight, so the OnInit counted below and the missing exit both
    // belong to this one Init.
    ear.heard.clear();

    a->Init();
    EXPECT_FALSE(a->isDead());
    EXPECT_FALSE(a->rigid->isKinematic);
    EXPECT_FALSE(a->target);
    EXPECT_EQ(a->CurrentState(), a->standState);
    EXPECT_FALSE(a->Agent()->updatePosition());
    EXPECT_FALSE(a->Agent()->updateRotation());
    EXPECT_TRUE(ear.Of(EventID::OnFSMStateExit).empty()) << "the move state is not exited";
    ASSERT_EQ(ear.Of(EventID::OnInit).size(), 1u);
    EXPECT_EQ(ear.Of(EventID::OnInit)[0].param.gameObject(), a->gameObject());
    EXPECT_EQ(a->gameObject()->layer(), kDeadLayer) << "whoever spawns a unit sets its layer";
    // Twice the four frames the pending call needed. A call that survived Init would run here and
    // fail the test.
    world.Step(8);
}

// Disabling must both take the listeners off the bus and drop the delayed call. The counts show
// the first: two fighters listen, then one, then two again. The pairing posted while a is off must
// not give it a target.
TEST_F(Fight, ADisabledCharacterHearsNothingAndForgetsItsPendingCall) {
    auto& bus = *game::EventDispatcher::Instance();
    EXPECT_EQ(bus.ListenerCount(EventID::OnAttack, game::DispatcherType::Normal), 2);
    Hit(*a, 0.25f);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(bus.ListenerCount(EventID::OnAttack, game::DispatcherType::Normal), 1);
    EXPECT_EQ(bus.ListenerCount(EventID::OnTakeDamage, game::DispatcherType::Normal), 1);
    Pair();
    EXPECT_FALSE(a->target);
    a->gameObject()->SetActive(true);
    // Twice the 0.25 s of the death that was pending before the disable, run with the unit active
    // again so that the call would have every chance to fire.
    world.Step(8);
    EXPECT_FALSE(a->isDead()) << "the death pending before the disable never comes";
    EXPECT_EQ(bus.ListenerCount(EventID::OnAttack, game::DispatcherType::Normal), 2)
        << "no double registration";
    game::GameStateManager::WaitComplete();
    EXPECT_EQ(a->CurrentState(), a->victoryState) << "the game-state listener is back too";
}

// Three ways to turn: at once when an attack starts, by a 0.625 share a frame towards the target,
// and by a 0.0625 share towards a given direction. With b at (3, 5, 0) the flat direction from a
// is +x, so the height of 5 must not tilt the facing.
TEST_F(Fight, AnAttackerTurnsToItsVictimAtOnceAndTurnsToATargetGradually) {
    a->tf()->forward({0, 0, 1});
    b->tf()->position({3, 5, 0});  // height does not count
    game::PostEvent(EventID::OnAttack, Attack(a->gameObject(), b->gameObject(), 1.0f, 0.25f));
    EXPECT_NEAR(glm::length(a->tf()->forward() - glm::vec3(1, 0, 0)), 0.0f, 1e-5f);

    // Gradually: a share of clamp(dt x 10) = 0.625 of the way per call.
    a->tf()->forward({0, 0, 1});
    // A frame is run first because the gradual turns take their share from the length of the
    // current frame.
    world.Step(1);
    a->target = b->gameObject();
    a->LookAtTarget();
    const glm::vec3 expected = glm::normalize(glm::vec3(0.625f, 0.0f, 0.375f));
    EXPECT_NEAR(glm::length(a->tf()->forward() - expected), 0.0f, 1e-4f);

    // A direction: a share of clamp(dt) of the way.
    a->tf()->forward({0, 0, 1});
    a->LookAtTarget(glm::vec3(-1, 0, 0));
    // The start is weighted 15/16 and the wanted direction 1/16, which gives (-0.0625, 0, 0.9375)
    // before normalising.
    const glm::vec3 dir = glm::normalize(glm::vec3(-kFrame, 0.0f, 1.0f - kFrame));
    EXPECT_NEAR(glm::length(a->tf()->forward() - dir), 0.0f, 1e-4f);

    // Standing on its target it keeps its facing instead of snapping to +z.
    a->tf()->forward({1, 0, 0});
    // The two positions are now equal, so the direction between them has no length and cannot give
    // a facing. Both the instant turn and the gradual one must leave the unit looking along +x.
    b->tf()->position(a->tf()->position());
    game::PostEvent(EventID::OnAttack, Attack(a->gameObject(), b->gameObject(), 1.0f, 0.25f));
    a->LookAtTarget();
    EXPECT_NEAR(glm::length(a->tf()->forward() - glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
    a->LookAtTarget(nullptr);  // nothing to look at
    EXPECT_NEAR(glm::length(a->tf()->forward() - glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
}

TEST_F(Fight, TheBaseMovesOnlyStopTheHorizontalMotion) {
    using Op = void (*)(Fighter&);
    // Lambdas without captures convert to plain function pointers, so three different calls can
    // share one loop. The point passed to the first two makes no difference: x and z become 0 and
    // the fall of -2 is kept.
    for (Op op : {Op{[](Fighter& f) {
                      f.GoToPoint({5, 0, 5});
                  }},
                  Op{[](Fighter& f) {
                      f.Move({5, 0, 5});
                  }},
                  Op{[](Fighter& f) { f.StopMove(); }}}) {
        a->rigid->velocity({1, -2, 3});
        op(*a);
        EXPECT_EQ(a->rigid->velocity(), glm::vec3(0, -2, 0));
    }
}

TEST_F(Fight, StoppingLeavesTheExactFallAndNeverWakesAStillUnit) {
    // Sleeping and stepping are questions for the physics body, so it has to exist before the
    // cases use it.
    world.Step(1);  // the bodies are built
    struct Case {
        const char* name;
        glm::vec3 velocity;
        bool asleep;  // put to sleep first (which stills it)
        glm::vec3 stopped;
    };
    // The drift of -1e-30 shows that there is no threshold under which sideways motion is left in
    // place. The sleeping case shows the other side: a unit that is already still must not be
    // woken by being stopped.
    const Case cases[] = {
        {"running and falling", {1, -2, 3}, false, {0, -2, 0}},
        {"falling straight", {0, -2, 0}, false, {0, -2, 0}},
        {"a negative zero across", {-0.0f, 0, -0.0f}, false, {0, 0, 0}},
        {"the least drift", {0, 0, -1e-30f}, false, {0, 0, 0}},
        {"asleep", {0, 0, 0}, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a->rigid->velocity(c.velocity);
        if (c.asleep) a->rigid->Sleep();
        a->StopMove();
        const glm::vec3 v = a->rigid->velocity();
        EXPECT_EQ(v, c.stopped);
        // Negative zero compares equal to zero, so the equality above cannot tell them apart; only
        // the sign bit can.
        EXPECT_FALSE(std::signbit(v.x) || std::signbit(v.z)) << "across the ground it is a plain zero";
        EXPECT_EQ(a->rigid->IsSleeping(), c.asleep);
        world.Step(1);
        EXPECT_EQ(a->rigid->velocity(), c.stopped) << "and the step starts from it";
    }
}

// The third argument chooses between setting at once and damping, and leaving it out means at
// once. The damped result is compared with a second animator given the same start value, a damping
// time of 0.1 s and one frame.
TEST_F(Fight, AnimatorFloatsAreSetAtOnceOrDampedOverATenthOfASecond) {
    const int speed = engine::Animator::StringToHash("SpeedZ");
    a->SetAnimationFloat(speed, 1.0f, true);
    EXPECT_EQ(a->anim->GetFloat(speed), 1.0f);
    a->SetAnimationFloat(speed, 3);
    EXPECT_EQ(a->anim->GetFloat(speed), 3.0f);

    // Makes the current frame length kFrame, the value handed to the reference animator by hand
    // below.
    world.Step(1);
    auto& reference = unittest::SpawnFighter(world, "Reference", {0, 0, 0});
    reference.anim->SetFloat(speed, 3.0f);
    a->SetAnimationFloat(speed, 0.0f, false);
    reference.anim->SetFloat(speed, 0.0f, 0.1f, kFrame);
    // Strictly between the old value and the target, so neither a jump to 0 nor an ignored call
    // passes, even if the reference did the same.
    EXPECT_GT(a->anim->GetFloat(speed), 0.0f);
    EXPECT_LT(a->anim->GetFloat(speed), 3.0f);
    EXPECT_FLOAT_EQ(a->anim->GetFloat(speed), reference.anim->GetFloat(speed));
}

// Creation splits in two: the unit's part still makes the state machine, but without an animator
// the standing and victory states are not built. The error is looked for right after the component
// is added, with no frame in between, so the parts are searched for during Add.
TEST(CharacterCreation, WithoutAnAnimatorItSaysSoAndHasNoStates) {
    engine::testing::World world;
    engine::ScopedLogCapture capture;
    auto& g = world.Spawn("Ghost");
    g.Add<engine::Rigidbody>().useGravity = false;
    auto& f = g.Add<Fighter>();
    EXPECT_TRUE(capture->Contains(engine::LogLevel::Error, "Ghost => Animator is not exist!!!"))
        << capture->Dump();
    EXPECT_EQ(f.standState, nullptr);
    EXPECT_EQ(f.victoryState, nullptr);
    ASSERT_NE(f.fsm, nullptr) << "the unit's own part ran";
    f.Init();  // still safe: nothing to stand in
    EXPECT_EQ(f.CurrentState(), nullptr);
}

// The animator may sit on a child object, while the body, collider and agent are taken from the
// character's own object. Both agent flags start off, so that the agent plans a path without
// moving or turning the unit until a state lets it.
TEST(CharacterCreation, FindsItsPartsAndKeepsTheAgentFromMovingIt) {
    engine::testing::World world;
    auto& f = unittest::SpawnFighter(world, "Ally", {0, 0, 0});
    EXPECT_EQ(f.anim.get(), f.gameObject()->GetComponentInChildren<engine::Animator>());
    EXPECT_EQ(f.rigid.get(), f.gameObject()->GetComponent<engine::Rigidbody>());
    EXPECT_EQ(f.coli.get(), f.gameObject()->GetComponent<engine::Collider>());
    EXPECT_EQ(f.Agent(), f.gameObject()->GetComponent<engine::NavMeshAgent>());
    EXPECT_FALSE(f.Agent()->updatePosition());
    EXPECT_FALSE(f.Agent()->updateRotation());
    EXPECT_TRUE(std::dynamic_pointer_cast<game::StandingFiniteState>(f.standState));
    EXPECT_TRUE(std::dynamic_pointer_cast<game::VictoryFiniteState>(f.victoryState));
    EXPECT_EQ(f.CurrentState(), nullptr) << "nothing is entered before Init";
    EXPECT_EQ(f.speedMoveTarget, 10.0f);
    EXPECT_EQ(game::Character::DEAD_LAYER, "DeadBody");
}

TEST(CharacterContent, TheBasesRegisterTheirDesignerFields) {
    game::RegisterUnitTypes();
    // The check covers every registered type, so only problems that mention Character count here;
    // trouble in other types does not fail this test.
    for (const std::string& problem : engine::ComponentRegistry::Check())
        EXPECT_EQ(problem.find("Character"), std::string::npos) << problem;
    const auto* info = engine::ComponentRegistry::FindComponent("Character");
    ASSERT_NE(info, nullptr);
    // An entry without a maker can be looked up for its fields but not built by name.
    EXPECT_FALSE(info->make) << "abstract: content names a concrete kind";
    for (const char* field : {"target", "speedMoveTarget", "anim", "rigid", "coli", "agent"})
        EXPECT_NE(info->FindField(field), nullptr) << field;
    EXPECT_NE(engine::ComponentRegistry::FindComponent("Unit"), nullptr);
}

}  // namespace
