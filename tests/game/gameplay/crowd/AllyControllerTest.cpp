// One ally: snapping onto its point only while it stands or jumps, chasing with its agent, the
// jump along its curve, its own idle pace, and the run blend easing to idle when not moved.
#include <gtest/gtest.h>

#include "engine/nav/NavWalkable.h"
#include "game/gameplay/units/AttackFiniteState.h"
#include "game/gameplay/units/JumpFiniteState.h"
#include "game/gameplay/units/MoveTargetFiniteState.h"
#include "game/gameplay/units/StandingFiniteState.h"
#include "tests/game/gameplay/crowd/CrowdStage.h"

namespace crowdtest {
namespace {

using game::AllyController;
using game::EventID;
using game::GameStateManager;

// A single ally outside any crowd, with an enemy 25 units ahead. The road's box is centred half a
// unit down and one unit thick, so its top lies at y = 0, and it runs from z = 0 to 50 with both
// units on it, giving the ally's agent ground to plan a path over. Each test begins in Play, one
// frame in.
struct OneAlly : CrowdWorld {
    AllyController* ally = nullptr;
    engine::GameObject* enemy = nullptr;

    OneAlly() {
        engine::InstallPhysics(world);
        auto& road = world.Spawn("Road").Add<engine::NavWalkable>();
        road.center = {0.0f, -0.5f, 25.0f};
        road.size = {12.0f, 1.0f, 50.0f};
        ally = MakeAlly(nullptr, 2.0f, true)->GetComponent<AllyController>();
        ally->transform()->position({0, 0, 5});
        ally->Init();
        enemy = &world.Spawn("Enemy");
        enemy->transform()->position({0, 0, 30});
        GameStateManager::Play();
        world.Step(1);
    }
    float SpeedZ() const { return ally->anim->GetFloat("SpeedZ"); }
    // Tells whether the current state is of type S. With no state at all the cast yields null, so
    // the answer is false.
    template <class S>
    bool In() const {
        return dynamic_cast<S*>(ally->CurrentState().get()) != nullptr;
    }
    void Jump() { game::PostEvent(EventID::OnJumpBlock, ally->gameObject()); }
};

TEST_F(OneAlly, WhenMadeItRunsAtTenToItsTarget) {
    EXPECT_EQ(ally->speedMoveTarget, 10.0f);
    EXPECT_EQ(ally->speedZParam, engine::Animator::StringToHash("SpeedZ"));
    EXPECT_EQ(ally->idleSpeedZParam, engine::Animator::StringToHash("IdleSpeed"));
    ASSERT_NE(ally->jump, nullptr);
    EXPECT_TRUE(In<game::StandingFiniteState>());
}

// Every row starts from Init, not moving, with a run blend of 0.25, a value that snapping would
// replace with 1, so a refused snap can be seen in all three checks. The ally is the attacker in
// OnAttack but the victim in OnAttackInRange; the roles decide whether it attacks or chases.
TEST_F(OneAlly, ItSnapsOntoItsPointOnlyWhileStandingOrJumping) {
    struct Case {
        const char* name;
        void (*enter)(OneAlly&);
        bool snaps;
    };
    const Case cases[] = {
        {"standing", [](OneAlly&) {}, true},
        {"jumping", [](OneAlly& t) { t.Jump(); }, true},
        {"attacking",
         [](OneAlly& t) {
             game::PostEvent(EventID::OnAttack, CrowdStage::Attack(t.ally->gameObject(), t.enemy));
         },
         false},
        {"chasing",
         [](OneAlly& t) {
             game::PostEvent(EventID::OnAttackInRange, CrowdStage::Attack(t.enemy, t.ally->gameObject()));
         },
         false},
    };
    for (const Case& c : cases) {
        ally->Init();
        ally->transform()->position({0, 0.7f, 5});
        ally->StopMove();
        ally->anim->SetFloat("SpeedZ", 0.25f);
        c.enter(*this);
        // Read after the state is entered, because a jump first drops the ally to the ground: the
        // height to keep is 0.7 when standing but 0 when jumping. The 9 in the target must not
        // show up in either.
        const glm::vec3 before = ally->transform()->position();
        ally->GoToPoint({2, 9, 8});
        if (c.snaps) {
            EXPECT_EQ(ally->transform()->position(), glm::vec3(2, before.y, 8))
                << c.name << ": height left alone";
            EXPECT_TRUE(ally->isMoving) << c.name;
            EXPECT_EQ(SpeedZ(), 1.0f) << c.name;
        } else {
            EXPECT_EQ(ally->transform()->position(), before) << c.name;
            EXPECT_FALSE(ally->isMoving) << c.name;
            EXPECT_EQ(SpeedZ(), 0.25f) << c.name;
        }
    }
}

// Only ground distance counts: the first target is sqrt(0.5² + 0.6²) = 0.78 away in x and z, but
// over 3 units away with its height included, which would have set the ally moving. Facing along x
// beforehand makes any turn towards the target visible.
TEST_F(OneAlly, MovingToATargetTurnsAndPlansOnlyBeyondOneUnit) {
    ally->transform()->forward({1, 0, 0});
    ally->StopMove();
    ally->Move({0.5f, 3, 5.6f});  // 0.78 away on the ground
    EXPECT_FALSE(ally->isMoving);
    EXPECT_TRUE(Near(ally->transform()->forward(), {1, 0, 0})) << "no turn";
    EXPECT_FALSE(ally->Agent()->hasPath() || ally->Agent()->pathPending()) << "no new destination";

    ally->Move({0, 0, 15});
    EXPECT_TRUE(ally->isMoving);
    EXPECT_TRUE(Near(ally->transform()->forward(), {0, 0, 1}));
    EXPECT_TRUE(Near(ally->Agent()->destination(), {0, 0, 15}, 0.2f));
    EXPECT_GT(SpeedZ(), 0.0f) << "the run blend eases up";
    EXPECT_LT(SpeedZ(), 1.0f) << "damped, not set";
}

TEST_F(OneAlly, AJumpPadLiftsItAlongItsCurveAndASecondPadStartsOver) {
    engine::GameObject& other = world.Spawn("SomeoneElse");
    game::PostEvent(EventID::OnJumpBlock, &other);
    EXPECT_TRUE(In<game::StandingFiniteState>()) << "another object's jump";
    ally->transform()->position({0, 0.4f, 5});
    Jump();
    EXPECT_EQ(ally->transform()->position().y, 0.0f) << "starts from the ground";
    EXPECT_TRUE(In<game::JumpFiniteState>());
    world.RunFor(1.0);
    EXPECT_NEAR(ally->transform()->position().y, 8.0f, 0.2f) << "the curve's peak at half time";
    Jump();  // a second pad mid-air
    EXPECT_EQ(ally->transform()->position().y, 0.0f);
    world.RunFor(1.5);
    EXPECT_TRUE(In<game::JumpFiniteState>()) << "the jump's clock started over";
    EXPECT_GT(ally->transform()->position().y, 0.5f);
    world.RunFor(0.6);
    EXPECT_TRUE(In<game::StandingFiniteState>());
    EXPECT_NEAR(ally->transform()->position().y, 0.0f, 1e-3f) << "lands where it took off";
}

TEST_F(OneAlly, EachAllyIdlesAtItsOwnPace) {
    std::vector<float> paces;
    for (int i = 0; i < 6; ++i) {
        ally->Init();
        paces.push_back(ally->anim->GetFloat("IdleSpeed"));
    }
    for (float p : paces) {
        EXPECT_GE(p, 1.0f);
        EXPECT_LE(p, 2.0f);
    }
    // Sorting brings the slowest and fastest pace to the ends, so the check fails only if all six
    // draws are equal; single repeats are allowed.
    std::sort(paces.begin(), paces.end());
    EXPECT_NE(paces.front(), paces.back()) << "drawn again at each Init";
}

TEST_F(OneAlly, NotMovedItEasesToIdleInPlayAndFinishingButNotInAPause) {
    struct Case {
        const char* name;
        void (*set)();
        bool eases;
    };
    const Case cases[] = {
        {"Play", [] { GameStateManager::Play(); }, true},
        {"Finishing", [] { GameStateManager::Finishing(game::InteractType::FinishBoss); }, true},
        {"Pause", [] { GameStateManager::Pause(); }, false},
        {"Idle", [] { GameStateManager::Idle(); }, false},
    };
    for (const Case& c : cases) {
        // Going through None first makes each row a real change of state, whatever the row before
        // left behind.
        GameStateManager::None();
        c.set();
        ally->StopMove();
        ally->anim->SetFloat("SpeedZ", 1.0f);
        world.Step(10);
        if (c.eases) {
            EXPECT_LT(SpeedZ(), 0.5f) << c.name;
            EXPECT_GT(SpeedZ(), 0.0f) << c.name << ": damped";
        } else {
            EXPECT_EQ(SpeedZ(), 1.0f) << c.name;
        }
    }
    // Snapped this frame: it keeps running.
    GameStateManager::Play();
    // Snapping marks the ally as moving, and that mark has to keep the next frame from easing the
    // blend down.
    ally->GoToPoint({0, 0, 6});
    world.Step(1);
    EXPECT_EQ(SpeedZ(), 1.0f);
}

// Close enough to its target, an ally neither plans nor turns: whether it counts as moving is left
// as it was, so a chaser keeps its stride and a standing ally still eases to idle.
TEST_F(OneAlly, WithinOneUnitOfWhereItGoesItKeepsWhetherItWasMoving) {
    struct Case {
        const char* name;
        bool chasing;  // running at its opponent, or standing still when told to move
    };
    // The chaser is given ten frames to get going while its enemy is far off, and only then is the
    // enemy put beside it. The standing ally has no chase state to call Move for it, so the test
    // calls it directly.
    for (const Case c : {Case{"chasing", true}, Case{"standing", false}}) {
        ally->Init();
        if (c.chasing) {
            game::PostEvent(EventID::OnAttackInRange, CrowdStage::Attack(enemy, ally->gameObject()));
            world.Step(10);
            ASSERT_TRUE(In<game::MoveTargetFiniteState>()) << c.name;
            ASSERT_TRUE(ally->isMoving) << c.name;
        } else {
            ally->StopMove();
        }
        // A value between idle and full run, so that a change in either direction would show.
        ally->anim->SetFloat("SpeedZ", 0.6f);
        // 0.78 away on the ground: the chase state's Move gets there next frame.
        enemy->transform()->position(ally->transform()->position() + glm::vec3(0.5f, 0.0f, 0.6f));
        if (!c.chasing) ally->Move(enemy->transform()->position());
        world.Step(3);
        EXPECT_EQ(ally->isMoving, c.chasing) << c.name;
        if (c.chasing) {
            EXPECT_FLOAT_EQ(SpeedZ(), 0.6f) << c.name << ": the run blend holds";
        } else {
            EXPECT_LT(SpeedZ(), 0.6f) << c.name << ": eases to idle";
        }
    }
}

}  // namespace
}  // namespace crowdtest
