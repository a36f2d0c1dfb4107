// Where the bot wants the crowd: towards what it should take, around what it should not, and
// through a breakable wall only while the speed boost runs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/TweenManager.h"
#include "game/debug/AutoPilot.h"
#include "game/gameplay/level/DisbleOnTriggerBoost.h"
#include "game/gameplay/level/InteractAlly.h"
#include "game/gameplay/level/InteractBoost.h"
#include "game/gameplay/level/TrapMove.h"
#include "game/gameplay/level/TriggerCoin.h"

namespace {

struct Road {
    engine::testing::World world;
    game::AutoPilot* bot = nullptr;
    Road() { bot = &world.Spawn("AutoPilot").Add<game::AutoPilot>(); }

    template <class T>
    engine::GameObject& Put(const char* name, float x, float z, float width = 1.0f) {
        engine::GameObject& g = world.Spawn(name);
        g.transform()->position(glm::vec3(x, 0, z));
        auto& box = g.Add<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = glm::vec3(width, 2, 1);
        g.Add<T>();
        return g;
    }
    engine::GameObject& Trap(float x, float z, float width) {
        engine::GameObject& g = world.Spawn("Saw");
        g.tag("Trap");
        g.transform()->position(glm::vec3(x, 0, z));
        g.Add<engine::BoxCollider>().size = glm::vec3(width, 1, 1);
        return g;
    }
    float Target(float crowdX, bool boosted = false, float crowdHalf = 0.8f) {
        bot->Scan();
        return bot->ChooseTargetX(crowdX, 0.0f, -4.0f, 4.0f, boosted, crowdHalf);
    }
};

}  // namespace

TEST(BotSteering, GoesForWhatItWantsAndAroundWhatItDoesNot) {
    struct Case {
        const char* what;
        std::function<void(Road&)> build;
        float crowdX;
        bool boosted;
        float lo, hi;  // where the target must fall
    };
    const Case cases[] = {
        {"a waiting ally to the left", [](Road& r) { r.Put<game::InteractAlly>("Ally", -3, 10); }, 0, false,
         -3.3f, -2.2f},
        {"the nearer of two allies",
         [](Road& r) {
             r.Put<game::InteractAlly>("Near", 2.5f, 6);
             r.Put<game::InteractAlly>("Far", -2.5f, 24);
         },
         0, false, 1.8f, 3.0f},
        {"an ally behind the crowd is not chased",
         [](Road& r) { r.Put<game::InteractAlly>("Behind", -3, -6); }, 1, false, 0.9f, 1.1f},
        {"an unbroken wall ahead is passed by",
         [](Road& r) { r.Put<game::DisbleOnTriggerBoost>("Wall", 0, 8, 4); }, 0, false, -9, 9},
        {"a boosted crowd goes through the wall",
         [](Road& r) { r.Put<game::DisbleOnTriggerBoost>("Wall", 0.5f, 8, 4); }, -3, true, 0.0f, 1.0f},
        {"a trap in the middle", [](Road& r) { r.Trap(0, 6, 3); }, 0, false, -9, 9},
        {"coins beside a trap: the coins lose",
         [](Road& r) {
             r.Trap(2.5f, 6, 2);
             r.Put<game::TriggerCoin>("Coin", 2.5f, 5);
         },
         2.5f, false, -4, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Road r;
        c.build(r);
        const float x = r.Target(c.crowdX, c.boosted);
        if (std::string(c.what).find("wall ahead") != std::string::npos) {
            EXPECT_GE(std::abs(x), 2.0f + 0.8f + 0.3f) << x;  // half the wall, the crowd, a margin
        } else if (std::string(c.what).find("trap in the middle") != std::string::npos) {
            EXPECT_GE(std::abs(x), 1.5f + 0.8f + 0.3f) << x;
        } else {
            EXPECT_GE(x, c.lo);
            EXPECT_LE(x, c.hi);
        }
    }
}

TEST(BotSteering, TakenThingsAreForgottenAndTheBoundsHold) {
    Road r;
    engine::GameObject& ally = r.Put<game::InteractAlly>("Ally", -3.5f, 10);
    EXPECT_NEAR(r.Target(0), -3.5f, 0.26f);
    ally.SetActive(false);  // picked up
    EXPECT_NEAR(r.Target(0), 0.0f, 1e-4f) << "nothing left: it keeps its line";
    // Just past the bound: the crowd goes as far as it may; far off the road it is not chased.
    engine::GameObject& past = r.Put<game::InteractAlly>("PastTheBound", 5.5f, 6);
    EXPECT_FLOAT_EQ(r.Target(0), 4.0f);
    past.transform()->position(glm::vec3(12, 0, 6));
    EXPECT_NEAR(r.Target(0), 0.0f, 1e-4f);
}

// A trap's moving part is tagged, not its stand: the bot follows the part as it slides, between
// two looks at the stage.
TEST(BotSteering, FollowsASlidingTrapAsItMoves) {
    Road r;
    engine::InstallTweens(r.world);
    engine::GameObject& stand = r.world.Spawn("TrapDoor");
    stand.transform()->position(glm::vec3(0, 0, 6));
    engine::GameObject& door = r.world.Spawn("Door", stand);
    door.tag("Trap");
    door.Add<engine::BoxCollider>().size = glm::vec3(1.6f, 2, 0.6f);
    auto m = std::make_unique<game::TrapMove>();
    m->tfMove = engine::Handle<engine::Transform>(door.transform());
    m->minPos = glm::vec3(-2.5f, 0, 0);
    m->maxPos = glm::vec3(2.5f, 0, 0);
    m->speedMove = 1.0f;
    m->timeLoop = 1.0f;
    stand.AddComponent(std::move(m));
    r.world.Step(1);
    r.bot->Scan();
    // Door at the left end: the crowd keeps right of it.
    EXPECT_GT(r.bot->ChooseTargetX(-2.5f, 0.0f, -4.0f, 4.0f, false, 0.8f), -2.5f + 0.8f + 0.8f);
    r.world.RunFor(1.2);  // slid over and resting at the right end
    ASSERT_NEAR(door.transform()->position().x, 2.5f, 0.01f);
    EXPECT_LT(r.bot->ChooseTargetX(2.5f, 0.0f, -4.0f, 4.0f, false, 0.8f), 2.5f - 0.8f - 0.8f);
}
