// The shipped enemy and spawner as a player meets them: an enemy placed on a real stage picks
// the first ally that comes near, both run, strike and fall; the finale's spaceship opens on
// "Finish" and closes on "Hide".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/content/Content.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameContentTypes.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/crowd/AllyController.h"
#include "game/gameplay/enemies/EnemyController.h"
#include "game/gameplay/enemies/GunController.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAnimator.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/state/GameStateManager.h"

namespace {

struct ShippedEnemies : ::testing::Test {
    engine::ScopedLogCapture log;
    engine::testing::World world;
    ShippedEnemies() {
        engine::Log::ConsoleEnabled(false);
        engine::Time::timeScale(1.0f);
        engine::RegisterEngineContentTypes();
        game::RegisterGameContentTypes();
        engine::InstallTweens(world);
        engine::InstallContent(world, THRONG_CONTENT_DIR);
    }
    ~ShippedEnemies() override {
        engine::ObjectPool::Clear();
        engine::Log::ConsoleEnabled(true);
    }
    // The first stage in play with its crowd set out, for a fighter or two to be dropped on.
    void PlayTheFirstStage() {
        ASSERT_NE(engine::SceneManager::LoadScene("Stage1", engine::LoadSceneMode::Single), nullptr)
            << log->Dump();
        world.Spawn("GameState").Add<game::GameStateManager>();
        game::GameStateManager::Play();
        auto* crowd = game::AlliesManager::instance.get();
        ASSERT_NE(crowd, nullptr);
        crowd->StartRoutine(crowd->DoInit());
        world.Step(12);
    }
    engine::GameObject* Make(const char* path, glm::vec3 at) {
        std::string error;
        auto prefab = engine::Resources::LoadPrefab(path, &error);
        EXPECT_TRUE(prefab) << error;
        if (!prefab) return nullptr;
        engine::GameObject* g = prefab->Instantiate();
        if (g) g->transform()->position(at);
        return g;
    }
};

// Counts the contact calls its object is told about, beside the zone that acts on them.
struct ContactCount : engine::Component, engine::ITriggerHandler {
    int calls = 0;
    void OnTriggerEnter(engine::Collider&) override { ++calls; }
    void OnTriggerStay(engine::Collider&) override { ++calls; }
    bool wantsFrameCalls() const override { return false; }
};

float AngleX(const engine::Transform& t) { return glm::degrees(glm::eulerAngles(t.localRotation()).x); }

}  // namespace

TEST_F(ShippedEnemies, AnEnemyOnAStageFightsTheFirstAllyThatComesNear) {
    ASSERT_NO_FATAL_FAILURE(PlayTheFirstStage());

    engine::GameObject* enemyObject = Make("prefabs/Enemy", {0, 0, 60});
    engine::GameObject* allyObject = Make("prefabs/Ally", {0, 0, 50});
    ASSERT_TRUE(enemyObject && allyObject);
    auto* enemy = enemyObject->GetComponent<game::EnemyController>();
    auto* ally = allyObject->GetComponent<game::AllyController>();
    ASSERT_TRUE(enemy && ally);
    EXPECT_EQ(enemyObject->layer(), engine::Layers::NameToLayer("Enemy"));
    ally->Init();
    std::vector<std::string> deaths;
    int swings = 0;
    game::EventListener onDeath = [&](const game::EventParam& p) {
        // Coins taken on the way are told as deaths too; only the fighters count here.
        const std::string& tag = p.As<game::MessageAttack>().victim->tag();
        if (tag == "Ally" || tag == "Enemy") deaths.push_back(tag);
    };
    game::EventListener onSwing = [&](const game::EventParam& p) {
        if (p.As<game::MessageAnimator>().source.get() == enemyObject) ++swings;
    };
    game::RegisterListener(game::EventID::OnDeath, onDeath);
    game::RegisterListener(game::EventID::OnAnimatorTrigger, onSwing);
    world.Step(2);
    EXPECT_FALSE(enemy->target) << "nobody near yet";

    // The ally walks up to the chase zone's edge.
    for (float z = 50; z <= 57.5f; z += 0.25f) {
        allyObject->transform()->position({0, 0, z});
        world.Step(1);
        if (enemy->target) break;
    }
    ASSERT_EQ(enemy->target.get(), allyObject) << "the chase zone picked the ally";
    EXPECT_EQ(ally->target.get(), enemyObject);
    float fastest = 0.0f;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            fastest = std::max(fastest, enemy->anim->GetFloat(enemy->speedZParam));
            return deaths.size() == 2;
        },
        5.0))
        << deaths.size() << " deaths; enemy dead " << enemy->isDead() << ", ally dead " << ally->isDead()
        << " state " << game::ToString(game::GameStateManager::CurrentState()) << "\n"
        << log->Dump();
    EXPECT_GT(fastest, 0.2f) << "the enemy ran";
    EXPECT_TRUE(enemy->isDead());
    EXPECT_TRUE(ally->isDead());
    std::sort(deaths.begin(), deaths.end());
    EXPECT_EQ(deaths, (std::vector<std::string>{"Ally", "Enemy"}));
    EXPECT_GE(swings, 1) << "its swing tells the bus";
    EXPECT_EQ(log->Count(engine::LogLevel::Error, ""), 0) << log->Dump();
    game::RemoveListener(game::EventID::OnDeath, onDeath);
    game::RemoveListener(game::EventID::OnAnimatorTrigger, onSwing);
}

// The armed enemy trades one for one like any other, and its blow is a shot: the gun fires at the
// ally it is paired with, from further off than a fist reaches, and the muzzle flashes.
TEST_F(ShippedEnemies, AnArmedEnemyShootsTheAllyItIsPairedWithAndBothFall) {
    ASSERT_NO_FATAL_FAILURE(PlayTheFirstStage());

    engine::GameObject* gunnerObject = Make("prefabs/EnemyGunner", {0, 0, 60});
    engine::GameObject* allyObject = Make("prefabs/Ally", {0, 0, 50});
    ASSERT_TRUE(gunnerObject && allyObject);
    auto* gunner = gunnerObject->GetComponent<game::EnemyController>();
    auto* ally = allyObject->GetComponent<game::AllyController>();
    auto* gun = gunnerObject->GetComponent<game::GunController>();
    ASSERT_TRUE(gunner && ally && gun);
    EXPECT_EQ(gunnerObject->tag(), "Enemy") << "counted with the other enemies";
    ASSERT_EQ(gun->character.get(), gunner);
    engine::ParticleSystem* flash = gun->gunEfx.get();
    ASSERT_NE(flash, nullptr);
    EXPECT_FALSE(flash->isPlaying()) << "no flash before a shot";
    ally->Init();
    int shots = 0, flashes = 0, deaths = 0;
    float shotFrom = 0.0f;
    std::vector<const engine::GameObject*> aimedAt;
    game::EventListener onFire = [&](const game::EventParam& p) {
        const auto& m = p.As<game::MessageAttack>();
        if (m.attacker.get() != gunnerObject) return;
        ++shots;
        aimedAt.push_back(m.victim.get());
        glm::vec3 d = allyObject->transform()->position() - gunnerObject->transform()->position();
        d.y = 0.0f;
        shotFrom = glm::length(d);
    };
    game::EventListener onDeath = [&](const game::EventParam& p) {
        const std::string& tag = p.As<game::MessageAttack>().victim->tag();
        if (tag == "Ally" || tag == "Enemy") ++deaths;
    };
    game::RegisterListener(game::EventID::OnFire, onFire);
    game::RegisterListener(game::EventID::OnDeath, onDeath);
    for (float z = 50; z <= 57.5f && !gunner->target; z += 0.25f) {
        allyObject->transform()->position({0, 0, z});
        world.Step(1);
    }
    ASSERT_EQ(gunner->target.get(), allyObject);
    ASSERT_TRUE(world.RunUntil(
        [&] {
            if (flash->particleCount() > 0) ++flashes;
            return deaths == 2;
        },
        5.0))
        << shots << " shots, " << deaths << " deaths\n"
        << log->Dump();
    EXPECT_GE(shots, 1) << "the attack fired the gun";
    EXPECT_EQ(aimedAt, std::vector<const engine::GameObject*>(shots, allyObject)) << "aimed at its opponent";
    EXPECT_GT(flashes, 0) << "the muzzle flashed";
    EXPECT_GT(shotFrom, 1.0f) << "a shot, not a blow at arm's length";
    EXPECT_TRUE(gunner->isDead());
    EXPECT_TRUE(ally->isDead());
    // A dead gunner's gun stays dark, even when told it fired.
    ASSERT_TRUE(world.RunUntil([&] { return flash->isStopped(); }, 2.0));
    game::MessageAttack late;
    late.attacker = engine::Handle<engine::GameObject>(gunnerObject);
    game::PostEvent(game::EventID::OnFire, late);
    world.Step(1);
    EXPECT_FALSE(flash->isPlaying()) << "no flash from a dead gunner";
    EXPECT_EQ(log->Count(engine::LogLevel::Error, ""), 0) << log->Dump();
    game::RemoveListener(game::EventID::OnFire, onFire);
    game::RemoveListener(game::EventID::OnDeath, onDeath);
}

// A zone with nothing more to do is no longer told about the bodies in it: a chase zone once it
// has found its opponent, both zones once their fighter is dead. In a finale of hundreds that is
// most of the contacts. Back from the pool, the same enemy chases and fights the next ally.
TEST_F(ShippedEnemies, AnEnemysSpentZonesFallQuietAndListenAgainFromThePool) {
    ASSERT_NO_FATAL_FAILURE(PlayTheFirstStage());
    std::string error;
    auto prefab = engine::Resources::LoadPrefab("prefabs/Enemy", &error);
    ASSERT_TRUE(prefab) << error;
    const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
    engine::GameObject* enemyObject = engine::ObjectPool::Spawn(*prefab, nullptr, {0, 0, 60}, upright);
    ASSERT_NE(enemyObject, nullptr);
    auto* enemy = enemyObject->GetComponent<game::EnemyController>();
    ASSERT_NE(enemy, nullptr);
    auto* chaseCalls =
        enemyObject->transform()->Find("ChaseZone")->gameObject()->AddComponent<ContactCount>();
    auto* strikeCalls =
        enemyObject->transform()->Find("AttackZone")->gameObject()->AddComponent<ContactCount>();

    // One fight: the ally walks up until the chase zone takes it, and both fall.
    auto fight = [&](engine::GameObject* allyObject) {
        for (float z = 50; z <= 57.5f && !enemy->target; z += 0.25f) {
            allyObject->transform()->position({0, 0, z});
            world.Step(1);
        }
        return enemy->target.get() == allyObject;
    };
    engine::GameObject* first = Make("prefabs/Ally", {0, 0, 50});
    ASSERT_NE(first, nullptr);
    first->GetComponent<game::AllyController>()->Init();
    ASSERT_TRUE(fight(first)) << "the chase zone picked the ally";
    world.Step(2);  // the step that switched it off may still tell of this one
    chaseCalls->calls = 0;
    ASSERT_TRUE(world.RunUntil(
        [&] { return enemy->isDead() && first->GetComponent<game::AllyController>()->isDead(); }, 5.0))
        << log->Dump();
    EXPECT_EQ(chaseCalls->calls, 0) << "the paired chase zone was still told of the ally running through it";

    // A bystander with an opponent of its own stands inside both zones of the dead enemy.
    engine::GameObject* bystander = Make("prefabs/Ally", enemyObject->transform()->position());
    ASSERT_NE(bystander, nullptr);
    auto* standing = bystander->GetComponent<game::AllyController>();
    standing->Init();
    standing->target = first;
    world.Step(2);
    chaseCalls->calls = 0;
    strikeCalls->calls = 0;
    world.Step(30);
    EXPECT_EQ(chaseCalls->calls + strikeCalls->calls, 0) << "a dead enemy's zones were still told of a body";
    engine::ObjectPool::Recycle(bystander);

    // The same enemy from the pool chases and trades with the next ally.
    engine::ObjectPool::Recycle(enemyObject);
    world.Step(1);
    ASSERT_EQ(engine::ObjectPool::Spawn(*prefab, nullptr, {0, 0, 60}, upright), enemyObject);
    world.Step(2);
    ASSERT_FALSE(enemy->isDead());
    engine::GameObject* second = Make("prefabs/Ally", {0, 0, 50});
    ASSERT_NE(second, nullptr);
    second->GetComponent<game::AllyController>()->Init();
    ASSERT_TRUE(fight(second)) << "the enemy back from the pool never chased";
    EXPECT_TRUE(world.RunUntil([&] { return enemy->isDead(); }, 5.0)) << log->Dump();
    EXPECT_EQ(log->Count(engine::LogLevel::Error, ""), 0) << log->Dump();
}

TEST_F(ShippedEnemies, TheSpaceshipOpensOnFinishAndClosesOnHide) {
    engine::GameObject* spawner = Make("prefabs/Spawner", {0, 0, 100});
    ASSERT_NE(spawner, nullptr);
    auto* animator = spawner->GetComponentInChildren<engine::Animator>(true);
    ASSERT_NE(animator, nullptr);
    engine::Transform* ship = spawner->transform()->Find("Ship");
    engine::Transform* ramp = spawner->transform()->Find("Ship/Ramp");
    ASSERT_TRUE(ship && ramp);
    world.RunFor(1.0);
    const float hover = ship->localPosition().y;
    EXPECT_NEAR(AngleX(*ramp), 0.0f, 1.0f) << "closed while it hovers";

    animator->SetTrigger("Finish");
    world.RunFor(1.5);
    EXPECT_NEAR(AngleX(*ramp), 70.0f, 3.0f) << "the ramp is down";
    EXPECT_LT(ship->localPosition().y, hover - 0.8f) << "it came down to the road";

    animator->SetTrigger("Hide");
    world.RunFor(1.5);
    EXPECT_NEAR(AngleX(*ramp), 0.0f, 3.0f) << "the ramp is up again";
    EXPECT_GT(ship->localPosition().y, hover - 0.5f) << "back at its hover";
    EXPECT_EQ(log->Count(engine::LogLevel::Error, ""), 0) << log->Dump();
}
