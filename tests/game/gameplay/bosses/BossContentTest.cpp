// The shipped bosses and attack point as a player meets them: a strike zone's call makes each
// giant smash, and the smash itself opens the damage window on the point, lets it close, and
// ends the attack; a second strike right after the first plays all of it again. The shipped
// point starts with its marker hidden and its kill zone off, its zones across the road.
#include <string>
#include <vector>

#include "BossFixture.h"
#include "engine/content/Content.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/GameContentTypes.h"
#include "game/gameplay/bosses/BossBehavior.h"
#include "game/gameplay/bosses/BossController.h"
#include "game/gameplay/bosses/PointBossAttack.h"
#include "game/gameplay/level/TrapController.h"

using bosstest::BossRoad;
using game::EventID;

namespace {

struct ShippedBosses : BossRoad {
    ShippedBosses() {
        engine::RegisterEngineContentTypes();
        game::RegisterGameContentTypes();
        engine::InstallContent(world, THRONG_CONTENT_DIR);
    }
    engine::GameObject* Make(const char* path, glm::vec3 at) {
        std::string error;
        auto prefab = engine::Resources::LoadPrefab(path, &error);
        EXPECT_TRUE(prefab) << error;
        if (!prefab) return nullptr;
        // Placed before it wakes, as a scene places it.
        return prefab->InstantiateAt(nullptr, at, glm::quat(1, 0, 0, 0));
    }
    // The window's events of one strike, in the order they came.
    std::vector<EventID> Strike(engine::GameObject& point) {
        events.Clear();
        game::PostEvent(EventID::OnBossAttack, &point);
        world.RunUntil([&] { return events.Count(EventID::OnHidePointAttack) > 0; }, 4.0);
        // The smash plays out; the giant is back at rest when the next point calls.
        world.RunFor(1.5);
        std::vector<EventID> out;
        for (const auto& e : events.entries)
            if (e.id != EventID::OnBossAttack) out.push_back(e.id);
        return out;
    }
};

const std::vector<EventID> kSmash = {EventID::OnStartAttackDame, EventID::OnShowFxImpact,
                                     EventID::OnEndAttackDame, EventID::OnHidePointAttack};

}  // namespace

TEST_F(ShippedBosses, EachGiantsSmashOpensAndClosesTheDamageWindowThenEndsTheAttackEveryTime) {
    events.Listen({EventID::OnStartAttackDame, EventID::OnShowFxImpact, EventID::OnEndAttackDame,
                   EventID::OnHidePointAttack});
    for (const char* path : {"prefabs/BossSway", "prefabs/BossPath"}) {
        SCOPED_TRACE(path);
        engine::GameObject* boss = Make(path, {0, 0, 30});
        ASSERT_NE(boss, nullptr);
        world.Step(2);
        engine::GameObject& point = world.Spawn("PointAttack");
        for (int strike = 1; strike <= 2; ++strike) {
            EXPECT_EQ(Strike(point), kSmash) << "strike " << strike;
            // The swaying boss names the point it strikes.
            if (boss->GetComponent<game::BossController>())
                for (const auto& e : events.entries)
                    if (e.id == EventID::OnStartAttackDame || e.id == EventID::OnEndAttackDame) {
                        EXPECT_EQ(e.param.gameObject(), &point);
                    }
        }
        engine::Destroy(boss);
        world.Step(1);
    }
}

TEST_F(ShippedBosses, TheFinishLooksAtTheGiantFromInFrontOfIt) {
    for (const char* path : {"prefabs/BossSway", "prefabs/BossPath"}) {
        SCOPED_TRACE(path);
        engine::GameObject* boss = Make(path, {0, 0, 30});
        ASSERT_NE(boss, nullptr);
        engine::Transform* cam = nullptr;
        if (auto* b = boss->GetComponent<game::BossController>()) cam = b->tfCamFinishBoss.get();
        if (auto* b = boss->GetComponent<game::BossBehavior>()) cam = b->tfCamFinishBoss.get();
        ASSERT_NE(cam, nullptr);
        const glm::vec3 body = boss->transform()->GetChild(0)->position();
        // Behind the body as the crowd sees it, above its head, close enough to fill the screen.
        EXPECT_LT(cam->position().z, body.z - 10.0f);
        EXPECT_GT(cam->position().z, body.z - 25.0f);
        EXPECT_GT(cam->position().y, 6.0f);
        engine::Destroy(boss);
        world.Step(1);
    }
}

TEST_F(ShippedBosses, AnAttackPointWaitsHiddenAndHarmlessWithItsZonesAcrossTheRoad) {
    engine::GameObject* root = Make("prefabs/AttackPoint", {2, 0, 80});
    ASSERT_NE(root, nullptr);
    world.Step(1);
    auto* point = root->GetComponent<game::PointBossAttack>();
    ASSERT_NE(point, nullptr);
    engine::GameObject* marker = point->pointAttack->gameObject();
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_EQ(marker->tag(), "Trap");
    EXPECT_NE(marker->GetComponent<game::TrapController>(), nullptr);
    auto* kill = marker->GetComponent<engine::BoxCollider>();
    ASSERT_NE(kill, nullptr);
    EXPECT_FALSE(kill->enabled());
    // The crowd meets the warning, then the strike zone, then the marker.
    const float show = point->tfTriggerShow->position().z, strike = point->tfTriggerAttack->position().z;
    EXPECT_LT(show, strike);
    EXPECT_LT(strike, marker->transform()->position().z);
    EXPECT_NEAR(point->tfTriggerShow->position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(point->tfTriggerAttack->position().x, 0.0f, 1e-4f);
    // Its warning shows it.
    game::PostEvent(EventID::OnTriggerShowDanger, root);
    EXPECT_TRUE(marker->activeSelf());
}
