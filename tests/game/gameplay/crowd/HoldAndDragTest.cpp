// Steering from the finger: real presses through the touch panel become the crowd's hold flag
// and sideways offset; the state road resets them.
#include <gtest/gtest.h>

#include "tests/game/gameplay/crowd/CrowdFixture.h"

namespace crowdtest {
namespace {

using engine::SyntheticInput;
using game::GameState;
using game::GameStateManager;
using game::HoldAndDragManager;

// Drives the manager with one finger at a fixed height, since only x steers. Each helper steps a
// frame after its input, so the manager has dealt with it by the time the helper returns.
struct HoldAndDrag : CrowdWorld {
    HoldAndDragManager* drag = nullptr;
    int begins = 0;
    engine::Delegate<void()> countBegin = [this] { ++begins; };

    HoldAndDrag() {
        AddTouchPanel();
        drag = &world.Spawn("HoldAndDragManager").Add<HoldAndDragManager>();
        // OnBegin is static and outlives the test; the base fixture clears it at both ends, so
        // this counter is not called by a later test.
        HoldAndDragManager::OnBegin.Add(countBegin);
        world.Step(1);
    }
    void Press(float x) {
        SyntheticInput::Press({x, 900});
        world.Step(1);
    }
    void MoveTo(float x) {
        SyntheticInput::MoveTo({x, 900});
        world.Step(1);
    }
    void Release(float x) {
        SyntheticInput::Release({x, 900});
        world.Step(1);
    }
};

// The offset is the finger's x minus the origin, divided by dragDelta: (620 - 500) / 60 = 2. It is
// measured from where the drag began and not from the last move, so going to 620 and then 440
// gives -60 / 60 = -1, not -3.
TEST_F(HoldAndDrag, DragDistancesBecomeSidewaysOffsetsFromWhereTheDragBegan) {
    struct Case {
        const char* name;
        float threshold;  // the UI's drag threshold in pixels
        float dragDelta;
        float press;
        std::vector<float> moves;
        float offset, direction;
    };
    const Case cases[] = {
        {"120 px right", 0, 60, 500, {620}, 2.0f, 1.0f},
        {"60 px left", 0, 60, 500, {440}, -1.0f, -1.0f},
        {"right, then back left of the start", 0, 60, 500, {620, 440}, -1.0f, -1.0f},
        {"back to the start counts as right", 0, 60, 500, {560, 500}, 0.0f, 1.0f},
        {"a finer drag delta", 0, 30, 500, {560}, 2.0f, 1.0f},
        // With the UI's usual threshold the drag begins at the first move past it: the hold's
        // origin is there, not where the finger went down.
        {"origin at the threshold", 10, 60, 500, {520, 580}, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // Set before the press, because it decides which event begins the drag. At 10 pixels the
        // move to 520 does, so 580 gives (580 - 520) / 60 = 1.
        DragThreshold(c.threshold);
        drag->dragDelta = c.dragDelta;
        begins = 0;
        Press(c.press);
        for (float x : c.moves) MoveTo(x);
        EXPECT_TRUE(HoldAndDragManager::IsMoving()) << c.name;
        EXPECT_FLOAT_EQ(HoldAndDragManager::OffsetX(), c.offset) << c.name;
        EXPECT_FLOAT_EQ(HoldAndDragManager::Direction(), c.direction) << c.name;
        EXPECT_EQ(begins, 1) << c.name << ": one hold, one begin";
        Release(c.moves.back());
        EXPECT_FALSE(HoldAndDragManager::IsMoving()) << c.name;
        EXPECT_EQ(HoldAndDragManager::OffsetX(), 0.0f) << c.name;
        // Release must also forget the origin; otherwise the next hold could be measured from this
        // one's start.
        EXPECT_LE(drag->mousePosX, HoldAndDragManager::kUnsetX) << c.name;
    }
}

TEST_F(HoldAndDrag, ADragThatOutlivesAResetStartsItsOffsetFromWhereTheFingerIsThen) {
    DragThreshold(0);
    GameStateManager::Play();
    Press(500);
    MoveTo(620);
    // dragDelta keeps its default in this test, and the expected offsets rest on that being 60.
    ASSERT_FLOAT_EQ(HoldAndDragManager::OffsetX(), 2.0f);
    GameStateManager::Pause();
    GameStateManager::Play();  // every return to Play forgets the origin
    EXPECT_FALSE(HoldAndDragManager::IsMoving());
    EXPECT_EQ(HoldAndDragManager::OffsetX(), 0.0f);
    // The finger never left the screen, so the UI sends no new begin. With the old origin of 500
    // this move would give an offset of 3, a sudden sideways jump of the crowd; taking 680 as the
    // origin gives 0.
    MoveTo(680);  // no begin: this drag event becomes the origin
    EXPECT_TRUE(HoldAndDragManager::IsMoving());
    EXPECT_FLOAT_EQ(HoldAndDragManager::OffsetX(), 0.0f);
    EXPECT_FLOAT_EQ(drag->mousePosX, 680.0f);
    MoveTo(740);
    // Measured from the new origin: (740 - 680) / 60 = 1.
    EXPECT_FLOAT_EQ(HoldAndDragManager::OffsetX(), 1.0f);
    EXPECT_EQ(begins, 1);
}

TEST_F(HoldAndDrag, StateChangesResetTheHold) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below must not capture anything.
        void (*set)(game::StateData);
        game::StateData data;
        bool moving;
        float offset, origin;
    };
    auto idle = [](game::StateData d) { GameStateManager::Idle(d); };
    auto ready = [](game::StateData d) { GameStateManager::Ready(d); };
    auto play = [](game::StateData d) { GameStateManager::Play(d); };
    auto pause = [](game::StateData d) { GameStateManager::Pause(d); };
    auto finishing = [](game::StateData d) { GameStateManager::Finishing(d); };
    auto over = [](game::StateData d) { GameStateManager::WaitGameOver(d); };
    const Case cases[] = {
        {"Idle", idle, {}, false, 0.0f, HoldAndDragManager::kUnsetX},
        {"Ready", ready, {}, false, 0.0f, HoldAndDragManager::kUnsetX},
        {"Play", play, {}, false, 0.0f, HoldAndDragManager::kUnsetX},
        {"Finishing the enemy finale keeps the origin", finishing, game::InteractType::FinishGame, false,
         0.0f, 500},
        {"Finishing for the boss changes nothing", finishing, game::InteractType::FinishBoss, true, 2.0f,
         500},
        {"Pause changes nothing", pause, {}, true, 2.0f, 500},
        {"WaitGameOver changes nothing", over, {}, true, 2.0f, 500},
    };
    for (const Case& c : cases) {
        // Each case starts from None, so that its own call is a real change of state. The hold is
        // seeded after this, so whatever the step to None does to it cannot reach the checks.
        GameStateManager::None();
        drag->isMoving = true;
        drag->offsetX = 2.0f;
        drag->mousePosX = 500.0f;
        // Finishing is decided by its data: FinishGame stops the hold but leaves the origin at
        // 500, while FinishBoss leaves all three values alone.
        c.set(c.data);
        EXPECT_EQ(drag->isMoving, c.moving) << c.name;
        EXPECT_EQ(drag->offsetX, c.offset) << c.name;
        EXPECT_EQ(drag->mousePosX, c.origin) << c.name;
    }
}

TEST_F(HoldAndDrag, NothingHoldsWithoutAManagerAndADisabledOneStopsListening) {
    DragThreshold(0);
    drag->enabled(false);
    Press(500);
    MoveTo(620);
    // Read from the object itself, so the check does not depend on what the static getters answer
    // for a disabled manager.
    EXPECT_FALSE(drag->isMoving) << "a disabled manager hears no drag";
    EXPECT_EQ(begins, 0);
    Release(620);
    engine::Destroy(drag->gameObject());
    world.Step(1);
    EXPECT_FALSE(HoldAndDragManager::IsMoving());
    EXPECT_EQ(HoldAndDragManager::OffsetX(), 0.0f);
    // With no manager the direction is 0, unlike a live hold at zero offset, which counts as right
    // and gives 1.
    EXPECT_EQ(HoldAndDragManager::Direction(), 0.0f);
}

}  // namespace
}  // namespace crowdtest
