// The stage's effect manager as the stages carry it: the floating "+N" over each group of
// recruits taken through real trigger contacts, its rise, hold and return to the pool.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/Content.h"
#include "engine/content/Resources.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameContentTypes.h"
#include "game/gameplay/level/EffectManager.h"
#include "game/gameplay/level/EfxMoney.h"
#include "game/gameplay/level/InteractAlly.h"
#include "game/gameplay/level/LevelTypes.h"
#include "game/state/GameStateManager.h"

namespace {

using game::GameStateManager;

// A road with the effect manager set up as every stage sets it up, waiting allies as trigger
// zones and ally bodies walked into them.
struct EffectsRoad {
    engine::ScopedLogCapture log;
    engine::testing::World world;
    game::EffectManager* effects = nullptr;
    // Every "+N" shown: its text, where it stood and the frame it came up.
    struct Shown {
        std::string text;
        glm::vec3 at;
        int frame;
    };
    std::vector<Shown> shown;
    std::map<engine::GameObject*, bool> wasActive;

    EffectsRoad() {
        engine::Log::ConsoleEnabled(false);
        engine::Time::timeScale(1.0f);
        engine::RegisterEngineContentTypes();
        game::RegisterGameContentTypes();
        game::RegisterLevelTypes();
        engine::InstallContent(world, THRONG_CONTENT_DIR);
        engine::InstallPhysics(world);
        engine::InstallTweens(world);
        world.Spawn("GameStateManager").Add<game::GameStateManager>();
        game::GameStateManager::OnStateChanged.Clear();
        engine::GameObject& g = world.Spawn("Effects");
        g.SetActive(false);  // fields first, then wake, as a scene load does
        auto& m = g.Add<game::EffectManager>();
        m.teamUpInterval = 0.2f;
        m.playerTag = "Ally";
        m.coinTag = "Coin";
        m.moneyEfxPrefab = engine::Resources::LoadPrefab("prefabs/EfxMoney");
        g.SetActive(true);
        effects = &m;
    }
    ~EffectsRoad() { engine::Log::ConsoleEnabled(true); }

    engine::GameObject& WaitingAlly(glm::vec3 at) {
        engine::GameObject& g = world.Spawn("WaitingAlly");
        g.transform()->position(at);
        auto& box = g.Add<engine::BoxCollider>();
        box.size = glm::vec3(1.0f);
        box.isTrigger = true;
        g.Add<game::InteractAlly>();
        return g;
    }
    engine::GameObject& Body() {
        engine::GameObject& g = world.Spawn("Ally");
        g.transform()->position(glm::vec3(0.0f, 0.0f, -100.0f - 5.0f * static_cast<float>(bodies_++)));
        g.Add<engine::SphereCollider>().radius = 0.3f;
        auto& body = g.Add<engine::Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
        return g;
    }
    // One frame, noting every "+N" that came up in it.
    void Step() {
        world.Step(1);
        std::map<engine::GameObject*, bool> now;  // a recycled text leaves the manager for the pool
        for (game::EfxMoney* efx :
             effects->gameObject()->GetComponentsInChildren<game::EfxMoney>(/*includeInactive=*/true)) {
            engine::GameObject* g = efx->gameObject();
            const bool active = g->activeInHierarchy();
            if (active && !wasActive[g])
                shown.push_back(
                    {efx->txtMoney->text, g->transform()->localPosition(), engine::Time::frameCount()});
            now[g] = active;
        }
        wasActive = std::move(now);
    }

private:
    int bodies_ = 0;
};

// Recruits taken at the given frames (60 a second), each from its own waiting ally.
struct GroupCase {
    const char* name;
    std::vector<int> recruitFrames;
    int finishAtFrame;  // the finish starts here (-1: never)
    std::vector<std::string> texts;
};

TEST(EffectManager, RecruitsCloseTogetherShareOneCountAtTheirAverage) {
    const GroupCase cases[] = {
        {"three within the quiet time", {0, 6, 15}, -1, {"+3"}},
        {"two a third of a second apart", {0, 18}, -1, {"+1", "+1"}},
        {"a group still open when the finish starts", {0, 6}, 8, {}},
    };
    for (const GroupCase& c : cases) {
        EffectsRoad road;
        GameStateManager::Play();
        std::vector<glm::vec3> seats;
        std::vector<engine::GameObject*> bodies;
        for (std::size_t i = 0; i < c.recruitFrames.size(); ++i) {
            seats.push_back(
                glm::vec3(-2.0f + 2.0f * static_cast<float>(i), 0.0f, 10.0f + 3.0f * static_cast<float>(i)));
            road.WaitingAlly(seats.back());
            bodies.push_back(&road.Body());
        }
        const int start = engine::Time::frameCount();
        int lastRecruit = start;
        for (int f = 0; f < 150; ++f) {
            for (std::size_t i = 0; i < c.recruitFrames.size(); ++i)
                if (c.recruitFrames[i] == f) {
                    bodies[i]->transform()->position(seats[i]);
                    lastRecruit = start + f;
                }
            if (f == c.finishAtFrame) GameStateManager::Finishing();
            road.Step();
        }
        std::vector<std::string> texts;
        for (const auto& s : road.shown) texts.push_back(s.text);
        EXPECT_EQ(texts, c.texts) << c.name;
        if (c.texts == std::vector<std::string>{"+3"} && road.shown.size() == 1) {
            const glm::vec3 mean = (seats[0] + seats[1] + seats[2]) / 3.0f;
            EXPECT_NEAR(road.shown[0].at.x, mean.x, 1e-3f) << c.name;
            EXPECT_NEAR(road.shown[0].at.z, mean.z, 1e-3f) << c.name;
            // About 0.2 s after the last recruit, plus the frame or two the contact takes.
            EXPECT_NEAR(road.shown[0].frame - lastRecruit, 13, 3) << c.name;
        }
        // A group dropped at the finish stays dropped when the road starts again.
        if (c.finishAtFrame >= 0) {
            GameStateManager::Play();
            for (int f = 0; f < 30; ++f) road.Step();
            EXPECT_TRUE(road.shown.empty()) << c.name;
        }
    }
}

TEST(EffectManager, CountRisesHoldsAndGoesBackToItsPool) {
    EffectsRoad road;
    GameStateManager::Play();
    const glm::vec3 seat(1.0f, 0.0f, 12.0f);
    road.WaitingAlly(seat);
    road.Body().transform()->position(seat);
    while (road.shown.empty() && engine::Time::frameCount() < 60) road.Step();
    ASSERT_EQ(road.shown.size(), 1u);
    engine::GameObject* text = nullptr;
    for (game::EfxMoney* efx : road.effects->gameObject()->GetComponentsInChildren<game::EfxMoney>())
        text = efx->gameObject();
    ASSERT_NE(text, nullptr);
    const float height = text->GetComponent<game::EfxMoney>()->height;
    road.world.RunFor(0.5);
    EXPECT_NEAR(text->transform()->localPosition().y, height, 0.1f) << "risen in half a second";
    road.world.RunFor(0.9);
    EXPECT_TRUE(text->activeSelf()) << "it holds for a second";
    EXPECT_NEAR(text->transform()->localPosition().y, height, 1e-3f);
    road.world.RunFor(0.2);
    EXPECT_FALSE(text->activeSelf()) << "then it is gone";
    EXPECT_TRUE(engine::ObjectPool::IsPooled(text));
    EXPECT_EQ(engine::ObjectPool::spawnedCount(*road.effects->moneyEfxPrefab), 0);
}

}  // namespace
