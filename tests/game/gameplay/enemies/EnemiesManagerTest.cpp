// The enemy finale through real frames: the spawner opens, the grid walks out on its slots at
// its pace, the spawner closes, every enemy is sent at an ally near the end, and the stage is
// won when the last finale enemy falls; only the finish of the enemy kind starts it, and only
// deaths in the finale count.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "engine/core/Prefab.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/enemies/EnemiesManager.h"
#include "game/state/InteractType.h"

using enemytest::EnemyRoad;
using game::EnemiesManager;
using game::EventID;
using game::GameState;
using game::GameStateManager;
using game::InteractType;

namespace {

// A spawner's animator: the two triggers and one still state, so a test reads which were fired.
std::shared_ptr<engine::AnimatorController> SpawnerAnimator() {
    auto c = std::make_shared<engine::AnimatorController>();
    for (const char* t : {"Finish", "Hide"}) {
        engine::AnimatorParameter p;
        p.name = t;
        p.type = engine::AnimatorParameterType::Trigger;
        c->parameters.push_back(p);
    }
    engine::AnimatorState still;
    still.name = "Closed";
    still.clip = "Idle";
    c->states = {still};
    return c;
}

struct Finale : EnemyRoad {
    std::shared_ptr<engine::FunctionPrefab> enemyPrefab = std::make_shared<engine::FunctionPrefab>(
        "Enemy", [](engine::Transform* parent) { return enemytest::MakeEnemy(parent, true); });
    engine::GameObject* spawner = nullptr;
    engine::GameObject* end = nullptr;
    engine::GameObject* agents = nullptr;
    EnemiesManager* manager = nullptr;

    ~Finale() override { EnemiesManager::Instance.reset(); }

    // The manager as a scene load makes it: fields first, then it wakes.
    EnemiesManager& Stage(int row, int collumn, glm::vec3 endAt = {0, 0, 100}) {
        spawner = &world.Spawn("Spaceship");
        spawner->transform()->position(endAt + glm::vec3(0, 0, 12));
        spawner->Add<engine::Animator>().controller = SpawnerAnimator();
        end = &world.Spawn("EndPoint");
        end->transform()->position(endAt);
        engine::GameObject& g = world.Spawn("EnemiesManager");
        g.SetActive(false);
        manager = g.AddComponent<EnemiesManager>();
        manager->enemyPrefab = enemyPrefab;
        manager->spawnPoint = spawner->transform();
        manager->endPoint = end->transform();
        manager->row = row;
        manager->collumn = collumn;
        manager->playerLayer = 1 << enemytest::kPlayer;
        g.SetActive(true);
        return *manager;
    }
    // The crowd's container, which the win lifts and the camera is sent to.
    void Crowd(glm::vec3 at) {
        agents = &world.Spawn("AgentsContainer");
        agents->transform()->position(at);
        engine::GameObject& g = world.Spawn("AlliesManager");
        g.SetActive(false);
        g.AddComponent<game::AlliesManager>()->agentsContainer = agents->transform();
        g.SetActive(true);
    }
    bool Fired(const char* trigger) const {
        return spawner->GetComponent<engine::Animator>()->GetBool(trigger);
    }
    std::vector<engine::GameObject*> Spawned() const {
        std::vector<engine::GameObject*> out;
        for (const auto& e : events.Of(EventID::OnInit)) out.push_back(e.param.gameObject());
        return out;
    }
};

}  // namespace

// The grid: where each enemy stands and when it comes out.
TEST_F(Finale, TheGridWalksOutOnItsSlotsAtItsPace) {
    struct Case {
        const char* what;
        int row, collumn;
        glm::vec3 endAt;
        std::vector<glm::vec2> slots;  // (x, z) in spawn order
    };
    const Case cases[] = {
        {"two lines of five",
         2,
         5,
         {0, 0, 100},
         {{-0.75f, 100},
          {-0.75f, 101.5f},
          {-0.75f, 103},
          {-0.75f, 104.5f},
          {-0.75f, 106},
          {0.75f, 100},
          {0.75f, 101.5f},
          {0.75f, 103},
          {0.75f, 104.5f},
          {0.75f, 106}}},
        {"one line stands on the end point's x", 1, 3, {2, 0, 60}, {{2, 60}, {2, 61.5f}, {2, 63}}},
        {"three lines of one", 3, 1, {0, 0, 80}, {{-1.5f, 80}, {0, 80}, {1.5f, 80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemiesManager& m = Stage(c.row, c.collumn, c.endAt);
        EXPECT_EQ(EnemiesManager::EndPointPosition(), c.endAt);
        events.Stop();
        events.Clear();
        events.Listen({EventID::OnInit, EventID::OnAttackInRange});
        GameStateManager::Finishing(InteractType::FinishGame);
        const float started = engine::Time::time();
        EXPECT_TRUE(Fired("Finish")) << "the spawner opens at once";
        world.RunFor(2.0 + 2.5 + 1.2);

        const auto spawned = events.Of(EventID::OnInit);
        ASSERT_EQ(spawned.size(), c.slots.size());
        const float interval = 2.5f / static_cast<float>(c.slots.size());
        for (std::size_t i = 0; i < spawned.size(); ++i) {
            SCOPED_TRACE("enemy " + std::to_string(i));
            EXPECT_NEAR(spawned[i].time - started, 2.0f + interval * static_cast<float>(i), 1.5f / 60.0f);
            engine::GameObject* enemy = spawned[i].param.gameObject();
            ASSERT_NE(enemy, nullptr);
            const glm::vec3 at = enemy->transform()->position();
            EXPECT_NEAR(at.x, c.slots[i].x, 1e-3f);
            EXPECT_NEAR(at.y, 0.0f, 1e-3f);
            EXPECT_NEAR(at.z, c.slots[i].y, 1e-3f);
            // Nobody near the end: it stays on its slot, under the manager, waiting in the list.
            EXPECT_EQ(enemy->transform()->parent(), m.transform());
            EXPECT_EQ(m.enemiesOnFinish.at(i)->gameObject(), enemy);
        }
        EXPECT_TRUE(Fired("Hide")) << "closed after the last one";
        EXPECT_EQ(m.numOfEnemy, static_cast<int>(c.slots.size()));
        EXPECT_EQ(events.Count(EventID::OnAttackInRange), 0);
        EXPECT_EQ(log->Count(engine::LogLevel::Error, ""), 0) << log->Dump();

        // Next case on a fresh stage.
        GameStateManager::Play();
        for (engine::GameObject* g : {spawner, end, m.gameObject()}) engine::Destroy(g);
        world.Step(1);
    }
}

// An empty grid opens the spawner and ends there; other finishes are not the enemies' business.
TEST_F(Finale, AnEmptyGridOrAnotherFinishSpawnsNobody) {
    struct Case {
        const char* what;
        int row, collumn;
        game::StateData data;
        bool opens;
    };
    const Case cases[] = {
        {"no lines", 0, 5, InteractType::FinishGame, true},
        {"no enemies in a line", 2, 0, InteractType::FinishGame, true},
        {"the boss finish", 2, 5, InteractType::FinishBoss, false},
        {"a finish without data", 2, 5, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemiesManager& m = Stage(c.row, c.collumn);
        events.Stop();
        events.Clear();
        events.Listen({EventID::OnInit});
        GameStateManager::Finishing(c.data);
        world.RunFor(6.0);
        EXPECT_EQ(Fired("Finish"), c.opens);
        EXPECT_FALSE(Fired("Hide"));
        EXPECT_EQ(events.Count(EventID::OnInit), 0);
        EXPECT_EQ(m.numOfEnemy, 0);
        EXPECT_TRUE(m.enemiesOnFinish.empty());
        GameStateManager::Play();
        for (engine::GameObject* g : {spawner, end, m.gameObject()}) engine::Destroy(g);
        world.Step(1);
    }
}

// Allies near the end: every enemy is sent at one of them (each draws its own) and leaves the grid.
TEST_F(Finale, EveryEnemyIsSentAtAnAllyNearTheEnd) {
    EnemiesManager& m = Stage(1, 3);
    std::vector<engine::GameObject*> allies;
    // Out of the chase zones' reach from the slots, inside the send radius of the end point.
    for (glm::vec3 at : {glm::vec3(-3, 0, 93), glm::vec3(0, 0, 92), glm::vec3(3, 0, 93)})
        allies.push_back(Ally(at).gameObject());
    engine::GameObject& farAway = *Ally({0, 0, 70}).gameObject();
    events.Listen({EventID::OnInit, EventID::OnAttackInRange});
    GameStateManager::Finishing(InteractType::FinishGame);
    world.RunFor(2.0 + 2.5 + 0.9);
    EXPECT_EQ(events.Count(EventID::OnAttackInRange), 0) << "not before the spawner has closed";
    EXPECT_EQ(m.enemiesOnFinish.size(), 3u);
    world.RunFor(0.2);

    const auto sent = events.Of(EventID::OnAttackInRange);
    const auto spawned = Spawned();
    ASSERT_EQ(sent.size(), 3u) << "one for each enemy";
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const auto& msg = sent[i].param.As<game::MessageAttack>();
        EXPECT_EQ(msg.attacker.get(), spawned.at(i));
        EXPECT_NE(std::find(allies.begin(), allies.end(), msg.victim.get()), allies.end())
            << "only allies within ten metres of the end";
        EXPECT_EQ(spawned[i]->transform()->parent(), nullptr) << "left the grid where it stood";
    }
    EXPECT_TRUE(m.enemiesOnFinish.empty());
    EXPECT_FALSE(farAway.GetComponent<game::AllyController>()->target) << "too far to be picked";
}

// Fights are one for one: an enemy is sent only at an ally nobody has taken, never two at one,
// and one left without a free ally stays on its slot for its chase zone to pair.
TEST_F(Finale, EachEnemyIsSentAtAFreeAllyOfItsOwn) {
    EnemiesManager& m = Stage(1, 6);
    std::vector<engine::GameObject*> free, taken;
    engine::GameObject& opponent = world.Spawn("SomeoneElse");
    for (int i = 0; i < 8; ++i) {
        game::AllyController& ally = Ally({-4.0f + static_cast<float>(i), 0, 92.5f});
        if (i % 3 == 1) {
            ally.target = &opponent;  // already in a fight of its own
            taken.push_back(ally.gameObject());
        } else {
            free.push_back(ally.gameObject());
        }
    }
    ASSERT_EQ(free.size(), 5u);
    events.Listen({EventID::OnAttackInRange});
    GameStateManager::Finishing(InteractType::FinishGame);
    world.RunFor(2.0 + 2.5 + 1.1);

    std::set<engine::GameObject*> victims;
    for (const auto& e : events.Of(EventID::OnAttackInRange)) {
        engine::GameObject* v = e.param.As<game::MessageAttack>().victim.get();
        EXPECT_TRUE(victims.insert(v).second) << v->name() << " was sent a second enemy";
        EXPECT_EQ(std::find(taken.begin(), taken.end(), v), taken.end())
            << v->name() << " already had an opponent";
    }
    EXPECT_EQ(victims.size(), free.size()) << "every free ally got one enemy";
    ASSERT_EQ(m.enemiesOnFinish.size(), 1u) << "the sixth enemy waits on its slot";
    EXPECT_FALSE(m.enemiesOnFinish[0]->target);
}

// The finale fought out through real frames: when the last finale enemy has fallen the crowd
// steps up and forward onto the road's centre, the camera comes to it, and the stage is won.
TEST_F(Finale, TheLastFinaleDeathWinsTheStage) {
    EnemiesManager& m = Stage(1, 1);
    Crowd({1.5f, 0, 90});
    for (glm::vec3 at : {glm::vec3(-3, 0, 93), glm::vec3(0, 0, 92), glm::vec3(3, 0, 93)}) Ally(at);
    events.Listen({EventID::OnDeath, EventID::OnZoomCam});
    // Where the crowd stands as the last enemy falls, before anyone acts on it.
    glm::vec3 before(-1.0f);
    game::EventListener atDeath = [&](const game::EventParam& p) {
        if (p.As<game::MessageAttack>().victim->tag() == "Enemy") before = agents->transform()->position();
    };
    game::RegisterListener(EventID::OnDeath, atDeath, game::DispatcherType::Early);
    GameStateManager::Finishing(InteractType::FinishGame);
    world.RunFor(5.4);
    EXPECT_EQ(m.numOfEnemy, 1);
    ASSERT_TRUE(
        world.RunUntil([] { return GameStateManager::CurrentState() == GameState::WaitComplete; }, 10.0))
        << m.numOfEnemy << " finale enemies left";
    EXPECT_EQ(m.numOfEnemy, 0);
    int enemyDeaths = 0;
    for (const auto& d : events.Of(EventID::OnDeath))
        enemyDeaths += d.param.As<game::MessageAttack>().victim->tag() == "Enemy";
    EXPECT_EQ(enemyDeaths, 1);
    ASSERT_NE(before, glm::vec3(-1.0f));
    EXPECT_EQ(agents->transform()->position(), glm::vec3(0, before.y + 2.5f, before.z + 5));
    ASSERT_EQ(events.Count(EventID::OnZoomCam), 1);
    EXPECT_EQ(events.Of(EventID::OnZoomCam)[0].param.gameObject(), agents);
    game::RemoveListener(EventID::OnDeath, atDeath);
}

// A finale with nobody near the end sends no one: the grid waits on its slots.
TEST_F(Finale, WithNoAllyNearTheEndTheGridWaits) {
    EnemiesManager& m = Stage(2, 2);
    Ally({0, 0, 80});
    events.Listen({EventID::OnAttackInRange});
    GameStateManager::Finishing(InteractType::FinishGame);
    world.RunFor(8.0);
    EXPECT_EQ(events.Count(EventID::OnAttackInRange), 0);
    EXPECT_EQ(m.enemiesOnFinish.size(), 4u);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Finishing);
}

// Only enemies falling in the finale are counted.
TEST_F(Finale, OnlyEnemyDeathsInTheFinaleCount) {
    EnemiesManager& m = Stage(1, 3);
    events.Listen({EventID::OnInit, EventID::OnDeath});
    GameStateManager::Finishing(InteractType::FinishGame);
    world.RunFor(6.0);
    const auto spawned = Spawned();
    ASSERT_EQ(spawned.size(), 3u);
    ASSERT_EQ(m.numOfEnemy, 3);
    game::AllyController& ally = Ally({0, 0, 20});

    struct Case {
        const char* what;
        GameState state;
        engine::GameObject* victim;
        int countAfter;
    };
    const Case cases[] = {
        {"an enemy during the run", GameState::Play, spawned[0], 3},
        {"an ally in the finale", GameState::Finishing, ally.gameObject(), 3},
        {"an enemy in the finale", GameState::Finishing, spawned[1], 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.state == GameState::Play ? GameStateManager::Play() : GameStateManager::Finishing();
        game::MessageAttack hit;
        hit.victim = c.victim;
        game::PostEvent(EventID::OnTakeDamage, hit);
        world.Step(3);
        ASSERT_TRUE(c.victim->GetComponent<game::Character>()->isDead());
        EXPECT_EQ(m.numOfEnemy, c.countAfter);
    }
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Finishing) << "one enemy is still standing";
}

// The end of the road is the end point's world place; with no stage loaded it is the origin.
TEST_F(Finale, TheEndOfTheRoadIsTheEndPointsWorldPlace) {
    EXPECT_EQ(EnemiesManager::EndPointPosition(), glm::vec3(0.0f));
    Stage(2, 5, {0, 0, 40});
    engine::GameObject& road = world.Spawn("Road");
    road.transform()->position({0, 0, 100});
    end->transform()->SetParent(road.transform(), true);
    road.transform()->position({0, 0, 150});
    EXPECT_EQ(EnemiesManager::EndPointPosition(), glm::vec3(0, 0, 90));
    engine::Destroy(manager->gameObject());
    world.Step(1);
    EXPECT_EQ(EnemiesManager::EndPointPosition(), glm::vec3(0.0f));
}
