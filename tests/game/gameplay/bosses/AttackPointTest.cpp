// Attack points through real physics: the warning zone shows its own point's marker, the strike
// zone sends the boss once however many cross it, and the strike's damage window opens and
// closes the kill zone of every marker, which hurts only what stands on a shown one.
#include "BossFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/gameplay/bosses/AnimationFunction.h"
#include "game/gameplay/bosses/BossController.h"
#include "game/gameplay/bosses/PointBossAttack.h"
#include "game/gameplay/bosses/TriggerBossAttack.h"
#include "game/gameplay/bosses/TriggerShowDanger.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/level/TrapController.h"

using bosstest::BossRoad;
using game::EventID;
using game::PointBossAttack;

namespace {

constexpr int kPlayer = 8, kInteract = 10;

struct PointRoad : BossRoad {
    PointRoad() {
        engine::Layers::SetName(kPlayer, "Player");
        engine::Layers::SetName(kInteract, "Interact");
        engine::InstallPhysics(world);
        engine::Physics::IgnoreLayerCollision(kInteract, kInteract);
        engine::Physics::IgnoreLayerCollision(kPlayer, kPlayer);
        game::GameStateManager::Play();
        world.Step(1);
    }
    ~PointRoad() override { engine::Physics::ResetSettings(); }

    static engine::GameObject& Zone(engine::testing::World& w, engine::GameObject& root, const char* name,
                                    float z) {
        engine::GameObject& g = w.Spawn(name, root);
        g.layer(kInteract);
        g.transform()->localPosition(glm::vec3(2.0f, 0.5f, z));  // off centre: the point centres it
        auto* box = g.AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = glm::vec3(12.0f, 1.0f, 1.0f);
        return g;
    }

    // A point as the stages lay it out: warning zone, strike zone, then the marker.
    PointBossAttack& Point(const char* name, float z) {
        engine::GameObject& root = world.Spawn(name);
        root.SetActive(false);
        root.transform()->position(glm::vec3(0.0f, 0.0f, z));
        engine::GameObject& show = Zone(world, root, "TriggerShow", 0.0f);
        show.AddComponent<game::TriggerShowDanger>()->parent = &root;
        engine::GameObject& strike = Zone(world, root, "TriggerAttack", 4.0f);
        engine::GameObject& marker = world.Spawn("PointAttack", root);
        marker.layer(kInteract);
        marker.transform()->localPosition(glm::vec3(0.0f, 0.0f, 10.0f));
        auto* kill = marker.AddComponent<engine::BoxCollider>();
        kill->isTrigger = true;
        kill->center = glm::vec3(0.0f, 0.5f, 0.0f);
        kill->size = glm::vec3(4.0f, 1.0f, 4.0f);
        kill->enabled(false);
        marker.AddComponent<game::TrapController>();
        strike.AddComponent<game::TriggerBossAttack>()->pointAttack = &marker;
        auto* point = root.AddComponent<PointBossAttack>();
        point->pointAttack = marker.transform();
        point->tfTriggerShow = show.transform();
        point->tfTriggerAttack = strike.transform();
        root.SetActive(true);
        return *point;
    }
    engine::GameObject& Walker(const char* name, glm::vec3 at) {
        engine::GameObject& g = world.Spawn(name);
        g.layer(kPlayer);
        g.transform()->position(at);
        g.AddComponent<engine::Rigidbody>()->useGravity = false;
        g.AddComponent<engine::SphereCollider>()->radius = 0.3f;
        world.Step(2);
        return g;
    }
    void Put(engine::GameObject& g, glm::vec3 at) {
        g.transform()->position(at);
        world.Step(2);
    }
    static engine::GameObject* Marker(PointBossAttack& p) { return p.pointAttack->gameObject(); }
};

}  // namespace

TEST_F(PointRoad, AWarningZoneShowsItsOwnPointsMarkerOnly) {
    events.Listen({EventID::OnTriggerShowDanger});
    PointBossAttack& a = Point("PointA", 20.0f);
    PointBossAttack& b = Point("PointB", 60.0f);
    // Both zones span the road's centre.
    EXPECT_NEAR(a.tfTriggerShow->position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(a.tfTriggerAttack->position().x, 0.0f, 1e-4f);
    EXPECT_FALSE(Marker(a)->activeSelf());
    EXPECT_FALSE(Marker(b)->activeSelf());
    engine::GameObject& walker = Walker("Ally", glm::vec3(0, 0.5f, 0));
    Put(walker, glm::vec3(-1.0f, 0.5f, 20.0f));
    EXPECT_TRUE(Marker(a)->activeSelf());
    EXPECT_FALSE(Marker(b)->activeSelf());
    // Once for the life of the zone.
    Put(walker, glm::vec3(-1.0f, 0.5f, 17.0f));
    Put(walker, glm::vec3(-1.0f, 0.5f, 20.0f));
    EXPECT_EQ(events.Count(EventID::OnTriggerShowDanger), 1);
    // The strike itself does not hide it.
    game::PostEvent(EventID::OnHidePointAttack);
    EXPECT_TRUE(Marker(a)->activeSelf());
}

TEST_F(PointRoad, AStrikeZoneCrossedByTwoSendsTheBossOnceAtItsMarker) {
    events.Listen({EventID::OnBossAttack});
    PointBossAttack& a = Point("PointA", 20.0f);
    engine::GameObject& first = Walker("Ally1", glm::vec3(0, 0.5f, 0));
    engine::GameObject& second = Walker("Ally2", glm::vec3(1, 0.5f, 0));
    Put(first, glm::vec3(0.0f, 0.5f, 24.0f));
    Put(second, glm::vec3(1.0f, 0.5f, 24.0f));
    ASSERT_EQ(events.Count(EventID::OnBossAttack), 1);
    EXPECT_EQ(events.Of(EventID::OnBossAttack)[0].param.gameObject(), Marker(a));
    // Its warning zone was never crossed: the marker stays hidden, the boss strikes anyway.
    EXPECT_FALSE(Marker(a)->activeSelf());
}

TEST_F(PointRoad, TheStrikesDamageWindowHurtsOnlyWhatStandsOnAShownMarkerWhileItIsOpen) {
    events.Listen({EventID::OnTakeDamage, EventID::OnStartAttackDame, EventID::OnEndAttackDame});
    PointBossAttack& a = Point("PointA", 20.0f);
    PointBossAttack& b = Point("PointB", 60.0f);
    // The swaying boss and its model's relay, as the boss template wires them.
    game::BossController& boss = bosstest::MakeBoss<game::BossController>(world);
    auto* relay = boss.anim->gameObject()->AddComponent<game::AnimationFunction>();
    relay->bos = &boss;

    engine::GameObject& onA = Walker("OnA", glm::vec3(0, 0.5f, 0));
    Put(onA, glm::vec3(0.0f, 0.5f, 20.0f));  // through A's warning zone
    Put(onA, glm::vec3(0.0f, 0.5f, 24.0f));  // and its strike zone
    EXPECT_EQ(boss.tfAttack.get(), Marker(a));
    Put(onA, glm::vec3(0.5f, 0.5f, 30.0f));  // on A's marker
    // B's marker was never shown: nobody can be on it.
    engine::GameObject& behind = Walker("Behind", glm::vec3(0.0f, 0.5f, 50.0f));

    auto* killA = Marker(a)->GetComponent<engine::BoxCollider>();
    auto* killB = Marker(b)->GetComponent<engine::BoxCollider>();
    EXPECT_FALSE(killA->enabled());
    world.Step(5);
    EXPECT_EQ(events.Count(EventID::OnTakeDamage), 0) << "hurt before the blow landed";

    relay->AttackDamge();
    EXPECT_TRUE(killA->enabled());
    EXPECT_TRUE(killB->enabled());
    world.Step(3);
    relay->EndAttackDamge();
    EXPECT_FALSE(killA->enabled());
    EXPECT_FALSE(killB->enabled());
    ASSERT_EQ(events.Count(EventID::OnTakeDamage), 1);
    EXPECT_EQ(events.Of(EventID::OnTakeDamage)[0].param.As<game::MessageAttack>().victim.get(), &onA);
    // The window names the point being struck.
    EXPECT_EQ(events.Of(EventID::OnStartAttackDame)[0].param.gameObject(), Marker(a));
    EXPECT_EQ(events.Of(EventID::OnEndAttackDame)[0].param.gameObject(), Marker(a));

    // With the window shut the marker is harmless again.
    Put(behind, glm::vec3(-0.5f, 0.5f, 30.0f));
    world.Step(5);
    EXPECT_EQ(events.Count(EventID::OnTakeDamage), 1);
}

TEST_F(PointRoad, TheStrikesEndTellsTheBoardAndTheBoss) {
    events.Listen({EventID::OnHidePointAttack, EventID::OnShowFxImpact});
    game::BossController& boss = bosstest::MakeBoss<game::BossController>(world);
    auto* relay = boss.anim->gameObject()->AddComponent<game::AnimationFunction>();
    relay->bos = &boss;
    relay->HideAttackAnimfunction();
    relay->ShowFxImpact();
    EXPECT_EQ(events.Count(EventID::OnHidePointAttack), 1);
    EXPECT_TRUE(events.Of(EventID::OnHidePointAttack)[0].param.empty());
    ASSERT_EQ(events.Count(EventID::OnShowFxImpact), 1);
    EXPECT_EQ(events.Of(EventID::OnShowFxImpact)[0].param.gameObject(), relay->gameObject());
}
