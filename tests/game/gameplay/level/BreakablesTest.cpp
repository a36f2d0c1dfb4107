// A breakable wall: its pieces wait hidden, fly one a frame when the watched object dies, and
// are hidden one a frame five seconds later.
#include <gtest/gtest.h>

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/level/BreakManager.h"
#include "game/gameplay/level/BreakObj.h"

namespace {

constexpr int kGameCore = 12, kDeadBody = 11;

// A wall of ten bricks in a row beside the body it stands for; the last brick has no body of
// its own, as a designer may forget.
struct Breakable : ::testing::Test {
    engine::ScopedLogCapture log;
    engine::testing::World world;
    engine::GameObject* body = nullptr;
    engine::GameObject* gfx = nullptr;
    game::BreakManager* breakable = nullptr;
    std::vector<game::BreakObj*> bricks;

    Breakable() {
        engine::Log::ConsoleEnabled(false);
        engine::Time::timeScale(1.0f);
        engine::Layers::SetName(kGameCore, "GameCore");
        engine::Layers::SetName(kDeadBody, "DeadBody");
        engine::InstallPhysics(world);
        engine::GameObject& root = world.Spawn("BoostWall");
        root.transform()->position(glm::vec3(1.0f, 0.0f, 30.0f));
        body = &world.Spawn("Body", root);
        gfx = &world.Spawn("Gfx", *body);
        engine::GameObject& pieces = world.Spawn("Pieces", root);
        for (int i = 0; i < 10; ++i) {
            engine::GameObject& b = world.Spawn("Brick", pieces);
            b.transform()->localPosition(glm::vec3(-2.25f + 0.5f * static_cast<float>(i),
                                                   0.3f + 0.1f * static_cast<float>(i % 3), 0.0f));
            b.transform()->localEulerAngles(glm::vec3(0.0f, 10.0f * static_cast<float>(i), 0.0f));
            b.transform()->localScale(glm::vec3(0.45f, 0.3f, 0.6f));
            b.Add<engine::BoxCollider>();
            if (i < 9) {
                auto& rb = b.Add<engine::Rigidbody>();
                rb.isKinematic = true;
                rb.useGravity = false;
            }
            bricks.push_back(&b.Add<game::BreakObj>());
        }
        breakable = &pieces.Add<game::BreakManager>();
        breakable->parent = body;
        breakable->gfx = gfx;
        world.Step(1);  // the bricks start: hidden
    }
    ~Breakable() override {
        engine::Layers::Reset();
        engine::Log::ConsoleEnabled(true);
    }

    void Kill(engine::GameObject* victim) {
        game::MessageAttack m;
        m.victim = victim;
        game::PostEvent(game::EventID::OnDeath, m);
    }
    int Shown() const {
        int n = 0;
        for (auto* b : bricks) n += b->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    bool AtRest(game::BreakObj* b) const {
        const auto* t = b->transform();
        return b->rigid->isKinematic && !b->isBreaking && b->gameObject()->layer() == kGameCore &&
               glm::distance(t->localPosition(), b->defaultLocalPosition) < 1e-4f &&
               glm::distance(t->localEulerAngles(), b->defaultLocalRotation) < 1e-2f;
    }
};

TEST_F(Breakable, WaitsWholeAndIgnoresOtherDeaths) {
    ASSERT_EQ(breakable->breakObjs.size(), 10u);
    for (auto* b : bricks) ASSERT_TRUE(b->rigid) << "every brick can fly, even one made without a body";
    EXPECT_EQ(Shown(), 0);
    engine::GameObject& other = world.Spawn("SomeoneElse");
    Kill(&other);
    world.Step(30);
    EXPECT_EQ(Shown(), 0);
    EXPECT_TRUE(gfx->activeSelf());
    for (auto* b : bricks) EXPECT_TRUE(AtRest(b));
}

// The death of the body throws the bricks one a frame, and five seconds later hides them one a
// frame; the model stays hidden throughout.
TEST_F(Breakable, ThrowsOneBrickAFrameThenHidesOneAFrame) {
    const glm::vec3 restAt = bricks[0]->transform()->position();
    Kill(body);
    const int broke = engine::Time::frameCount();
    EXPECT_FALSE(gfx->activeSelf());
    std::vector<int> thrownAt(bricks.size(), -1), hiddenAt(bricks.size(), -1);
    for (int f = 0; f < 6 * 60 && hiddenAt.back() < 0; ++f) {
        world.Step(1);
        for (std::size_t i = 0; i < bricks.size(); ++i) {
            if (thrownAt[i] < 0 && bricks[i]->isBreaking) thrownAt[i] = engine::Time::frameCount() - broke;
            if (thrownAt[i] >= 0 && hiddenAt[i] < 0 && !bricks[i]->gameObject()->activeSelf())
                hiddenAt[i] = engine::Time::frameCount() - broke;
        }
        if (f == 20) {
            EXPECT_EQ(Shown(), 10) << "all out";
            for (auto* b : bricks) {
                EXPECT_EQ(b->gameObject()->layer(), kDeadBody);
                EXPECT_FALSE(b->rigid->isKinematic);
                EXPECT_TRUE(b->rigid->useGravity);
                EXPECT_FLOAT_EQ(b->rigid->mass, 0.01f);
            }
            EXPECT_GT(glm::distance(bricks[0]->transform()->position(), restAt), 0.05f) << "and flying";
        }
    }
    for (std::size_t i = 0; i < bricks.size(); ++i) {
        ASSERT_GE(thrownAt[i], 0) << "brick " << i;
        ASSERT_GE(hiddenAt[i], 0) << "brick " << i;
        if (i > 0) {
            EXPECT_EQ(thrownAt[i] - thrownAt[i - 1], 1)
                << "brick " << i << " thrown the frame after the one before";
            // The first hide follows the wait within its frame, so the first two may go together.
            EXPECT_GE(hiddenAt[i] - hiddenAt[i - 1], i == 1 ? 0 : 1) << "brick " << i;
            EXPECT_LE(hiddenAt[i] - hiddenAt[i - 1], 1)
                << "brick " << i << " hidden by the frame after the one before";
        }
    }
    EXPECT_LE(thrownAt.back(), 11) << "the tenth brick flies about ten frames after the break";
    EXPECT_GE(hiddenAt.back() - hiddenAt.front(), 8) << "and the hiding takes about ten frames too";
    const int wait = hiddenAt.front() - thrownAt.back();
    EXPECT_NEAR(wait, 5 * 60, 2) << "five seconds after the last throw the hiding starts";
    EXPECT_FALSE(gfx->activeSelf()) << "the model stays hidden";
    for (auto* b : bricks) EXPECT_TRUE(AtRest(b)) << "hidden bricks are back in their pose";
}

TEST_F(Breakable, ThrowsOnlyAsManyAsAskedAndLeavesTheRestStanding) {
    breakable->Break(breakable->transform()->position(), 3, 5.0f, 5.0f, 2.5f, true);
    world.Step(20);
    EXPECT_EQ(Shown(), 10);
    for (std::size_t i = 0; i < bricks.size(); ++i) {
        if (i < 3)
            EXPECT_TRUE(bricks[i]->isBreaking) << "brick " << i;
        else
            EXPECT_TRUE(AtRest(bricks[i])) << "brick " << i;
    }
}

// A second death while broken starts over from the reset poses.
TEST_F(Breakable, BreaksAgainFromRestWhenTheBodyDiesAgain) {
    Kill(body);
    world.Step(120);
    Kill(body);
    EXPECT_EQ(Shown(), 10);
    EXPECT_TRUE(bricks[0]->isBreaking) << "the first brick is thrown at once";
    for (std::size_t i = 1; i < bricks.size(); ++i) EXPECT_TRUE(AtRest(bricks[i])) << "brick " << i;
    world.Step(15);
    for (auto* b : bricks) EXPECT_TRUE(b->isBreaking);
}

}  // namespace
