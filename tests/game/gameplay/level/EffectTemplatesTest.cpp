// The effect templates as the stages carry them: the boss's reveal, impact and hammer strike come
// out of their pools where the boss calls for them, play, go back and play again when reused; the
// win's confetti and fireworks fill the end of the road; a fixed-time recycler acts once a life.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/Content.h"
#include "engine/content/JsonPrefab.h"
#include "engine/content/Resources.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameContentTypes.h"
#include "game/gameplay/enemies/EnemiesManager.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/level/AutoRecycleObject.h"
#include "game/gameplay/level/EffectManager.h"
#include "game/gameplay/level/LevelTypes.h"
#include "game/state/GameStateManager.h"

namespace {

using game::GameStateManager;

// A designed stage loaded as the game loads it, with its effect manager.
struct StageEffects {
    engine::ScopedLogCapture log;
    engine::testing::World world;
    game::EffectManager* effects = nullptr;

    explicit StageEffects(const char* stage = "Stage1") {
        engine::Log::ConsoleEnabled(false);
        engine::Time::timeScale(1.0f);
        engine::RegisterEngineContentTypes();
        game::RegisterGameContentTypes();
        game::RegisterLevelTypes();
        engine::InstallContent(world, THRONG_CONTENT_DIR);
        engine::InstallTweens(world);
        world.Spawn("GameStateManager").Add<game::GameStateManager>();
        engine::Scene* scene = engine::SceneManager::LoadScene(stage, engine::LoadSceneMode::Single);
        if (!scene) return;
        world.Step(1);
        for (engine::GameObject* root : scene->GetRootGameObjects())
            for (auto* m : root->GetComponentsInChildren<game::EffectManager>()) effects = m;
    }
    ~StageEffects() { engine::Log::ConsoleEnabled(true); }

    // The manager's children out of a pool right now.
    std::vector<engine::GameObject*> Spawned() const {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* child : effects->transform()->children())
            if (child->gameObject()->activeSelf() && child->gameObject() != effects->efxConfetti.get() &&
                child->gameObject() != effects->efxFirework.get())
                out.push_back(child->gameObject());
        return out;
    }
};

// How far apart the particles of a whole effect (its children too) are spread, and how many live.
struct Spread {
    int count = 0;
    float extent = 0.0f;
};
Spread SpreadOf(engine::GameObject* effect) {
    Spread s;
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (auto* ps : effect->GetComponentsInChildren<engine::ParticleSystem>())
        for (const auto& p : ps->particles()) {
            ++s.count;
            lo = glm::min(lo, p.position);
            hi = glm::max(hi, p.position);
        }
    if (s.count > 1) s.extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    return s;
}

TEST(EffectTemplates, BossEffectsComeOutWhereCalledPlayGoBackAndPlayAgain) {
    struct Case {
        const char* name;
        game::EventID event;
        std::shared_ptr<const engine::Prefab> game::EffectManager::*prefab;
        glm::vec3 offset;  // from the boss, which faces +x here
    };
    const Case cases[] = {
        {"reveal", game::EventID::OnVisibleBoss2, &game::EffectManager::efxVisibleBoss2, glm::vec3(0.0f)},
        {"impact", game::EventID::OnShowFxImpact, &game::EffectManager::efxAttackBoss2,
         glm::vec3(1.0f, 2.5f, 0.0f)},
        {"hammer", game::EventID::OnShowFxHammer, &game::EffectManager::efxHammer, glm::vec3(0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageEffects stage;
        ASSERT_NE(stage.effects, nullptr) << stage.log->Dump();
        const engine::Prefab* prefab = (stage.effects->*c.prefab).get();
        ASSERT_NE(prefab, nullptr) << "every stage carries the boss's effects";
        engine::GameObject& boss = stage.world.Spawn("Boss");
        boss.transform()->position(glm::vec3(1.5f, 0.0f, 120.0f));
        boss.transform()->rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));

        engine::GameObject* first = nullptr;
        for (int use = 0; use < 2; ++use) {
            SCOPED_TRACE(use == 0 ? "first use" : "reused");
            game::PostEvent(c.event, &boss);
            std::vector<engine::GameObject*> out = stage.Spawned();
            ASSERT_EQ(out.size(), 1u);
            engine::GameObject* efx = out[0];
            if (use == 0)
                first = efx;
            else
                EXPECT_EQ(efx, first) << "the second strike reuses the first one's effect";
            const glm::vec3 expected = boss.transform()->position() + c.offset;
            EXPECT_NEAR(glm::length(efx->transform()->position() - expected), 0.0f, 1e-3f);

            // It plays, every part of it, and spreads wide enough to be seen from the crowd's camera.
            float widest = 0.0f;
            std::set<const engine::ParticleSystem*> played;
            for (int f = 0; f < 18; ++f) {
                stage.world.Step(1);
                widest = std::max(widest, SpreadOf(efx).extent);
                for (auto* ps : efx->GetComponentsInChildren<engine::ParticleSystem>())
                    if (ps->particleCount() > 0) played.insert(ps);
            }
            EXPECT_EQ(played.size(), efx->GetComponentsInChildren<engine::ParticleSystem>().size())
                << "a part of the effect stayed dark";
            EXPECT_GE(widest, 2.5f) << "too small to read on a phone";

            // Then it goes back to its pool by itself, and nothing was left behind.
            ASSERT_TRUE(stage.world.RunUntil([&] { return !efx->activeSelf(); }, 3.0)) << "never went back";
            EXPECT_TRUE(engine::ObjectPool::IsPooled(efx));
            EXPECT_EQ(engine::ObjectPool::spawnedCount(*prefab), 0);
        }
        EXPECT_EQ(stage.log->Count(engine::LogLevel::Error, ""), 0) << stage.log->Dump();
    }
}

TEST(EffectTemplates, EachVictimShowsItsOwnBurstOrNothing) {
    struct Case {
        const char* tag;
        std::shared_ptr<const engine::Prefab> game::EffectManager::*prefab;  // nullptr: nothing shows
        glm::vec3 offset;                                                    // from the victim, at y 0
    };
    const Case cases[] = {
        {"Trap", &game::EffectManager::deathTrapEfxPrefab, glm::vec3(0.0f, 2.0f, 0.0f)},
        {"Coin", &game::EffectManager::coinEfxPrefab, glm::vec3(0.0f, 0.7f, 0.0f)},
        {"Ally", nullptr, glm::vec3(0.0f)},
        {"Enemy", nullptr, glm::vec3(0.0f)},
        {"Untagged", nullptr, glm::vec3(0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        StageEffects stage;
        ASSERT_NE(stage.effects, nullptr);
        engine::GameObject& victim = stage.world.Spawn("Victim");
        victim.tag(c.tag);
        victim.transform()->position(glm::vec3(-1.5f, 0.7f, 40.0f));
        game::MessageAttack m;
        m.victim = &victim;
        game::PostEvent(game::EventID::OnDeath, m);
        std::vector<engine::GameObject*> out = stage.Spawned();
        if (!c.prefab) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.size(), 1u);
        const engine::Prefab* prefab = (stage.effects->*c.prefab).get();
        ASSERT_NE(prefab, nullptr);
        EXPECT_EQ(engine::ObjectPool::spawnedCount(*prefab), 1) << "the burst the stage set for it";
        const glm::vec3 expected = glm::vec3(-1.5f, 0.0f, 40.0f) + c.offset;
        EXPECT_NEAR(glm::length(out[0]->transform()->position() - expected), 0.0f, 1e-3f);
    }
}

TEST(EffectTemplates, HammerStrikesComeFromThePoolMadeAtStartUp) {
    StageEffects stage;
    ASSERT_NE(stage.effects, nullptr);
    const engine::Prefab& hammer = *stage.effects->efxHammer;
    EXPECT_EQ(engine::ObjectPool::pooledCount(hammer), 5);
    engine::GameObject& boss = stage.world.Spawn("Boss");
    for (int i = 0; i < 5; ++i) game::PostEvent(game::EventID::OnShowFxHammer, &boss);
    EXPECT_EQ(engine::ObjectPool::spawnedCount(hammer), 5);
    EXPECT_EQ(engine::ObjectPool::pooledCount(hammer), 0) << "five strikes at once made nothing new";
}

// What the player sees of the win: the crowd stands at the line with the stage's camera behind it,
// on a phone's portrait screen; the confetti and the fireworks must fill that view, in many
// colours, below the top bar of the in-game screen.
TEST(EffectTemplates, TheWinFillsTheCrowdsViewWithConfettiAndFireworks) {
    engine::Screen::SetSize(540, 960);
    StageEffects stage;
    ASSERT_NE(stage.effects, nullptr);
    engine::GameObject* confetti = stage.effects->efxConfetti.get();
    engine::GameObject* firework = stage.effects->efxFirework.get();
    ASSERT_TRUE(confetti && firework);
    engine::Camera* camera = nullptr;
    engine::Transform* crowd = nullptr;
    for (engine::GameObject* root : engine::SceneManager::GetSceneByName("Stage1")->GetRootGameObjects()) {
        for (auto* c : root->GetComponentsInChildren<engine::Camera>()) camera = c;
        if (root->name() == "Crowd") crowd = root->transform()->Find("AgentsContainer");
    }
    ASSERT_TRUE(camera && crowd);
    GameStateManager::Play();
    stage.world.Step(1);
    EXPECT_FALSE(confetti->activeSelf());
    EXPECT_FALSE(firework->activeSelf());

    // The crowd has reached the line; the camera settles behind it.
    const float endZ = game::EnemiesManager::EndPointPosition().z;
    ASSERT_GT(endZ, 100.0f);
    crowd->position(glm::vec3(0.0f, 0.0f, endZ - 4.0f));
    stage.world.RunFor(3.0);
    GameStateManager::WaitComplete();

    struct Seen {
        std::set<std::string> colours;
        int most = 0;
        float left = 1.0f, right = 0.0f;
    } seen[2];
    engine::GameObject* shows[2] = {confetti, firework};
    for (int f = 0; f < 150; ++f) {  // the 2.5 s before the result screen covers the road
        stage.world.Step(1);
        for (int i = 0; i < 2; ++i) {
            int inView = 0;
            for (auto* ps : shows[i]->GetComponentsInChildren<engine::ParticleSystem>())
                for (const auto& p : ps->particles()) {
                    const glm::vec3 v = camera->WorldToViewportPoint(p.position);
                    if (v.z <= 0.0f || v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 0.8f) continue;
                    ++inView;
                    const glm::vec4 c = p.color;
                    seen[i].colours.insert(std::to_string(int(c.r * 3.99f)) +
                                           std::to_string(int(c.g * 3.99f)) +
                                           std::to_string(int(c.b * 3.99f)));
                    seen[i].left = std::min(seen[i].left, v.x);
                    seen[i].right = std::max(seen[i].right, v.x);
                }
            seen[i].most = std::max(seen[i].most, inView);
        }
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "confetti" : "fireworks");
        EXPECT_TRUE(shows[i]->activeSelf());
        EXPECT_NEAR(shows[i]->transform()->position().z, endZ, 1e-3f) << "moved to the end of the road";
        EXPECT_GE(seen[i].colours.size(), 4u) << "many colours, not one";
        EXPECT_GE(seen[i].right - seen[i].left, 0.6f) << "across most of the screen";
    }
    EXPECT_GE(seen[0].most, 200) << "a cloud of confetti, not a few flakes";
    EXPECT_GE(seen[1].most, 60) << "a burst of sparks at a time";

    // The next road starts without them.
    GameStateManager::Play();
    EXPECT_FALSE(confetti->activeSelf());
    EXPECT_FALSE(firework->activeSelf());
    EXPECT_EQ(stage.log->Count(engine::LogLevel::Error, ""), 0) << stage.log->Dump();
}

// A fixed-time recycler in a pooled effect.
std::shared_ptr<engine::JsonPrefab> TimedEffect(std::string& error) {
    return engine::JsonPrefab::FromJson(engine::Json::parse(R"({
        "name": "TimedEffect",
        "components": [{"type": "AutoRecycleObject", "fields": {"timeRecycleStep": 0.5}}]
    })"),
                                        "timed effect", error);
}

TEST(AutoRecycleObject, GoesBackAfterItsGameTimeOnlyOnItsFirstLife) {
    struct Case {
        const char* name;
        float timeScale;
        double seconds;
        bool stillOut;
    };
    const Case cases[] = {
        {"just before its time", 1.0f, 0.45, true},
        {"just after its time", 1.0f, 0.55, false},
        {"a paused game keeps it", 0.0f, 2.0, true},
        {"slow motion stretches it", 0.5f, 0.9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ScopedLogCapture log;
        engine::testing::World world;
        engine::RegisterEngineContentTypes();
        game::RegisterLevelTypes();
        std::string error;
        auto prefab = TimedEffect(error);
        ASSERT_TRUE(prefab) << error;
        engine::Time::timeScale(c.timeScale);
        engine::GameObject* g = engine::ObjectPool::Spawn(*prefab);
        ASSERT_NE(g, nullptr);
        world.RunFor(c.seconds);
        EXPECT_EQ(g->activeSelf(), c.stillOut);
        EXPECT_EQ(engine::ObjectPool::pooledCount(*prefab), c.stillOut ? 0 : 1);
        engine::Time::timeScale(1.0f);
        EXPECT_EQ(log->Count(engine::LogLevel::Error, ""), 0) << log->Dump();
    }
}

TEST(AutoRecycleObject, AnInstanceReusedFromThePoolIsNotRecycledAgain) {
    engine::testing::World world;
    engine::RegisterEngineContentTypes();
    game::RegisterLevelTypes();
    std::string error;
    auto prefab = TimedEffect(error);
    ASSERT_TRUE(prefab) << error;
    engine::ObjectPool::CreatePool(*prefab, 1);
    engine::GameObject* g = engine::ObjectPool::Spawn(*prefab);
    world.RunFor(0.6);
    ASSERT_FALSE(g->activeSelf()) << "its first life ends on time";
    EXPECT_EQ(engine::ObjectPool::Spawn(*prefab), g) << "the pool hands the same one out again";
    world.RunFor(2.0);
    EXPECT_TRUE(g->activeSelf()) << "its start ran once: the second life is the spawner's to end";
}

TEST(AutoRecycleObject, ATimerOfALifeEndedEarlyDoesNotEndTheNextOne) {
    engine::testing::World world;
    engine::RegisterEngineContentTypes();
    game::RegisterLevelTypes();
    std::string error;
    auto prefab = TimedEffect(error);
    ASSERT_TRUE(prefab) << error;
    engine::GameObject* g = engine::ObjectPool::Spawn(*prefab);
    world.RunFor(0.2);
    engine::ObjectPool::Recycle(g);  // someone else sent it back first
    world.RunFor(0.1);
    ASSERT_EQ(engine::ObjectPool::Spawn(*prefab), g);
    world.RunFor(0.4);  // past where the first life's timer would have ended
    EXPECT_TRUE(g->activeSelf());
}

}  // namespace
