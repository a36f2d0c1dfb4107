// How the bot judges what lies ahead on small fixture roads: an enemy group it outnumbers is
// taken, a bigger one is passed wide; a moving trap is met where its part will be when the crowd
// gets there, read off the trap's own timeline, and a trap that closes the whole road is waited
// out. The timelines themselves are checked against the traps as they really move.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/BoxCollider.h"
#include "game/debug/AutoPilot.h"
#include "game/gameplay/enemies/GroupEnermyAttack.h"
#include "game/gameplay/level/TrapDoRotate.h"
#include "game/gameplay/level/TrapJump.h"
#include "game/gameplay/level/TrapMove.h"
#include "game/gameplay/level/TrapRotate.h"
#include "game/gameplay/level/TrapScale.h"
#include "tests/game/gameplay/enemies/EnemyFixture.h"

namespace {

using game::AutoPilot;
using namespace enemytest;

// A crowd of `size` at the start of the road, running at the crowd's usual pace.
AutoPilot::Crowd RunningCrowd(int size, float x = 0.0f) {
    AutoPilot::Crowd c;
    c.x = x;
    c.z = 0.0f;
    c.minX = -5.5f;
    c.maxX = 5.5f;
    c.halfWidth = 0.8f;
    c.front = c.back = 0.8f;
    c.speed = 5.0f;
    c.size = size;
    return c;
}

struct BotJudgement : EnemyRoad {
    AutoPilot* bot = nullptr;
    BotJudgement() { bot = &world.Spawn("AutoPilot").Add<AutoPilot>(); }

    // A group of enemies in a wedge around (x, z), the way stages seat them.
    std::vector<engine::GameObject*> Group(int size, float x, float z) {
        engine::GameObject& g = world.Spawn("EnemyGroup");
        g.Add<game::GroupEnermyAttack>();
        g.transform()->position(glm::vec3(x, 0, z));
        std::vector<engine::GameObject*> out;
        for (int i = 0; i < size; ++i) {
            engine::GameObject* e = MakeEnemy(g.transform());
            const float side = (i % 2 ? 1.0f : -1.0f) * 1.2f * static_cast<float>((i + 1) / 2);
            e->transform()->localPosition(glm::vec3(side, 0, 1.2f * static_cast<float>((i + 1) / 2)));
            out.push_back(e);
        }
        return out;
    }
};

TEST_F(BotJudgement, TakesAGroupItOutnumbersAndGoesWideOfABiggerOne) {
    struct Case {
        const char* what;
        int group, dead, crowd;
        bool takes;
    };
    const Case cases[] = {
        {"three enemies, five allies", 3, 0, 5, true},
        {"three enemies, three allies: a draw wipes the crowd out", 3, 0, 3, false},
        {"five enemies, two allies", 5, 0, 2, false},
        {"five enemies of whom three fell, three allies", 5, 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<engine::GameObject*> enemies = Group(c.group, -2.5f, 14.0f);
        for (int i = 0; i < c.dead; ++i) {
            game::MessageAttack hit;
            hit.victim = enemies[static_cast<std::size_t>(i)];
            game::PostEvent(game::EventID::OnTakeDamage, hit);
        }
        world.Step(3);
        bot->Scan();
        ASSERT_EQ(bot->enemyGroups().size(), 1u) << "the group is seen as one";
        EXPECT_FLOAT_EQ(bot->enemyGroups()[0].reach, kChaseRadius) << "as far as their chase zones reach";
        const float x = bot->PlanRoad(RunningCrowd(c.crowd)).targetX;
        float nearest = 1e9f, sum = 0.0f;
        int alive = 0;
        for (engine::GameObject* e : enemies) {
            if (e->GetComponent<game::EnemyController>()->isDead()) continue;
            nearest = std::min(nearest, std::abs(e->transform()->position().x - x));
            sum += e->transform()->position().x;
            ++alive;
        }
        if (c.takes) {
            EXPECT_NEAR(x, sum / static_cast<float>(alive), 1.0f) << "into the middle of the group";
        } else {
            EXPECT_GT(nearest, kChaseRadius + 0.8f) << x << ": beyond every chase zone's reach";
        }
        engine::Destroy(enemies[0]->transform()->parent()->gameObject());
        world.Step(1);
    }
}

TEST_F(BotJudgement, PlayingToLoseItRunsIntoAGroupOfAnySize) {
    bot->goal = game::BotGoal::Lose;
    std::vector<engine::GameObject*> enemies = Group(5, 2.5f, 14.0f);
    world.Step(1);
    bot->Scan();
    EXPECT_NEAR(bot->PlanRoad(RunningCrowd(2)).targetX, 2.5f, 1.0f);
}

// A trap of each kind on its own stand, with the kill zone on the moved part.
struct Trap {
    engine::GameObject* stand = nullptr;
    engine::GameObject* part = nullptr;
};

Trap MakeTrap(engine::testing::World& world, glm::vec3 at, glm::vec3 zone) {
    Trap t;
    t.stand = &world.Spawn("TrapStand");
    t.stand->transform()->position(at);
    t.part = &world.Spawn("Part", *t.stand);
    t.part->tag("Trap");
    auto& box = t.part->Add<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = zone;
    return t;
}

template <class Mover>
Mover& Drive(Trap& t, std::unique_ptr<Mover> mover) {
    Mover* m = mover.get();
    t.stand->AddComponent(std::move(mover));
    return *m;
}

float AngleBetween(const glm::quat& a, const glm::quat& b) {
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

TEST_F(BotJudgement, EachTrapsTimelineSaysWhereItsPartWillBe) {
    struct Case {
        const char* what;
        std::function<std::function<game::TrapPose(float)>(Trap&)> build;
    };
    const Case cases[] = {
        {"a sliding door",
         [](Trap& t) {
             auto m = std::make_unique<game::TrapMove>();
             m->tfMove = engine::Handle<engine::Transform>(t.part->transform());
             m->minPos = glm::vec3(-2, 0, 0);
             m->maxPos = glm::vec3(2, 0, 0);
             m->speedMove = 0.8f;
             m->timeLoop = 0.5f;
             auto& mover = Drive(t, std::move(m));
             return [&mover](float s) { return mover.PoseIn(s); };
         }},
        {"a crusher",
         [](Trap& t) {
             auto m = std::make_unique<game::TrapScale>();
             m->tfScale = engine::Handle<engine::Transform>(t.part->transform());
             m->mesh = engine::Handle<engine::Collider>(t.part->GetComponent<engine::BoxCollider>());
             t.part->transform()->localScale(glm::vec3(1, 0.1f, 1));
             m->minScale = glm::vec3(1, 0.1f, 1);
             m->maxScale = glm::vec3(1, 1, 1);
             m->speed = 0.7f;
             m->timeLoop = 0.4f;
             auto& mover = Drive(t, std::move(m));
             return [&mover](float s) { return mover.PoseIn(s); };
         }},
        {"a swinging hammer",
         [](Trap& t) {
             auto m = std::make_unique<game::TrapDoRotate>();
             m->tfObject = engine::Handle<engine::Transform>(t.part->transform());
             m->minRotate = glm::vec3(0, 0, -25);
             m->maxRotate = glm::vec3(0, 0, 25);
             m->speedDoRotate = 0.9f;
             m->timeLoop = 0.3f;
             auto& mover = Drive(t, std::move(m));
             return [&mover](float s) { return mover.PoseIn(s); };
         }},
        {"a hopping block",
         [](Trap& t) {
             auto m = std::make_unique<game::TrapJump>();
             m->tfObject = engine::Handle<engine::Transform>(t.part->transform());
             m->posStart = glm::vec3(-1, 0, 0);
             m->posEnd = glm::vec3(1, 0, 0);
             m->jumpPower = 1.5f;
             m->curve = engine::AnimationCurve({{0, 0, 0, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, 0}});
             auto& mover = Drive(t, std::move(m));
             return [&mover](float s) { return mover.PoseIn(s); };
         }},
        {"a spinner",
         [](Trap& t) {
             auto m = std::make_unique<game::TrapRotate>();
             m->tfRotate = engine::Handle<engine::Transform>(t.part->transform());
             m->velocity = glm::vec3(0, 1, 0);
             m->speedRotate = 90;
             auto& mover = Drive(t, std::move(m));
             return [&mover](float s) { return mover.PoseIn(s); };
         }},
    };
    const float ahead[] = {0.25f, 0.6f, 1.1f, 1.5f, 2.3f, 3.1f};
    // A leg that ends or a rest that runs out waits for the next frame, so the part may keep
    // its timeline a few frames off by the end: the pose told must be the part's within four frames.
    constexpr int kSlack = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trap t = MakeTrap(world, glm::vec3(0, 0, 20), glm::vec3(1, 1, 1));
        const auto poseIn = c.build(t);
        world.RunFor(0.4);  // under way, part of the way through its first leg
        std::vector<game::TrapPose> told;
        for (float s : ahead) told.push_back(poseIn(s));
        std::vector<game::TrapPose> seen;  // the part's real pose, frame by frame from now
        const int frames = static_cast<int>(std::lround(ahead[std::size(ahead) - 1] * 60.0f)) + kSlack;
        for (int f = 0; f <= frames; ++f) {
            engine::Transform* part = t.part->transform();
            seen.push_back({part->localPosition(), part->localRotation(), part->localScale(),
                            t.part->GetComponent<engine::BoxCollider>()->enabled()});
            world.Step(1);
        }
        for (std::size_t i = 0; i < told.size(); ++i) {
            SCOPED_TRACE(std::to_string(ahead[i]) + " s ahead");
            const int at = static_cast<int>(std::lround(ahead[i] * 60.0f));
            float position = 1e9f, angle = 1e9f, scale = 1e9f;
            bool harmfulSeen = false;
            for (int f = at - kSlack; f <= at + kSlack; ++f) {
                const game::TrapPose& real = seen[static_cast<std::size_t>(f)];
                position = std::min(position, glm::length(told[i].localPosition - real.localPosition));
                angle = std::min(angle, AngleBetween(told[i].localRotation, real.localRotation));
                scale = std::min(scale, glm::length(told[i].localScale - real.localScale));
                harmfulSeen = harmfulSeen || real.harmful == told[i].harmful;
            }
            EXPECT_LT(position, 0.02f);
            EXPECT_LT(angle, 0.5f);
            EXPECT_LT(scale, 0.01f);
            EXPECT_TRUE(harmfulSeen) << "whether its kill zone is live";
        }
        engine::Destroy(t.stand);
        world.Step(1);
    }
}

TEST_F(BotJudgement, MeetsASlidingDoorWhereItWillBeNotWhereItIs) {
    // The door leaves the left end now and rests at the right end when the running crowd gets
    // there: the crowd goes left. Standing, it keeps clear of the door where it is.
    Trap t = MakeTrap(world, glm::vec3(0, 0, 6), glm::vec3(1.6f, 2, 0.6f));
    auto m = std::make_unique<game::TrapMove>();
    m->tfMove = engine::Handle<engine::Transform>(t.part->transform());
    m->minPos = glm::vec3(-2.5f, 0, 0);
    m->maxPos = glm::vec3(2.5f, 0, 0);
    m->speedMove = 0.5f;
    m->timeLoop = 2.0f;
    Drive(t, std::move(m));
    world.Step(1);
    bot->Scan();
    ASSERT_EQ(bot->hazards().size(), 1u);
    ASSERT_TRUE(bot->hazards()[0].moved) << "the zone is known to ride on the door";
    ASSERT_LT(t.part->transform()->position().x, -2.0f);
    const AutoPilot::Plan running = bot->PlanRoad(RunningCrowd(5, -2.5f));
    EXPECT_FALSE(running.wait);
    EXPECT_LT(running.targetX, 2.5f - 0.8f - 0.8f - 0.3f) << "clear of the door's resting place";
    EXPECT_GT(bot->ChooseTargetX(-2.5f, 0.0f, -5.5f, 5.5f, false, 0.8f), -2.5f + 0.8f + 0.8f)
        << "a standing crowd keeps clear of the door where it is";
}

TEST_F(BotJudgement, WaitsWhileACrusherAcrossTheRoadIsDownAndGoesWhenItLifts) {
    // A crusher the width of the road, live while it grows and stays large. The crowd stands
    // just before it.
    Trap t = MakeTrap(world, glm::vec3(0, 0, 1.9f), glm::vec3(12, 1.5f, 1));
    auto m = std::make_unique<game::TrapScale>();
    m->tfScale = engine::Handle<engine::Transform>(t.part->transform());
    m->mesh = engine::Handle<engine::Collider>(t.part->GetComponent<engine::BoxCollider>());
    m->minScale = glm::vec3(1, 0.1f, 1);
    m->maxScale = glm::vec3(1, 1, 1);
    m->speed = 0.5f;
    m->timeLoop = 1.5f;
    auto& crusher = Drive(t, std::move(m));
    world.Step(1);
    bot->Scan();
    std::vector<bool> waited, live;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        waited.push_back(bot->PlanRoad(RunningCrowd(5)).wait);
        live.push_back(crusher.PoseIn(0.0f).harmful);
        world.Step(1);
    }
    // Going on at a frame, the crowd is under the crusher from about 0.1 to 0.6 s later.
    int waits = 0, goes = 0, goesUnderALiveOne = 0;
    for (std::size_t i = 0; i + 36 < waited.size(); ++i) {
        (waited[i] ? waits : goes) += 1;
        bool underLive = false;
        for (std::size_t j = i + 6; j <= i + 36; ++j) underLive = underLive || live[j];
        if (!waited[i] && underLive) ++goesUnderALiveOne;
    }
    EXPECT_GT(waits, 60) << "it stood while the crusher was down";
    EXPECT_GT(goes, 30) << "and the way opened while it lifted";
    EXPECT_EQ(goesUnderALiveOne, 0) << "it never walked under a live crusher";
}

}  // namespace
