// The bot's eye for danger markers: it takes the crowd to the half of the road a shown marker
// leaves free while the marker is ahead of the crowd or still under its tail, and pays no heed
// to hidden markers, far ones, or ones the whole crowd has passed.
#include <optional>

#include "BossFixture.h"
#include "engine/physics/BoxCollider.h"
#include "game/debug/BossPilot.h"
#include "game/gameplay/bosses/PointBossAttack.h"

using bosstest::BossRoad;
using game::BossPilot;

TEST_F(BossRoad, TheBotKeepsTheCrowdOffAShownMarkerNearIt) {
    // A point whose marker covers x 0..6 of the road, 7 m deep, at z 50.
    engine::GameObject& root = world.Spawn("Point");
    root.SetActive(false);
    engine::GameObject& marker = world.Spawn("PointAttack", root);
    marker.transform()->position(glm::vec3(3.0f, 0.0f, 50.0f));
    auto* box = marker.AddComponent<engine::BoxCollider>();
    box->size = glm::vec3(6.0f, 2.0f, 7.0f);
    box->isTrigger = true;
    root.AddComponent<game::PointBossAttack>()->pointAttack = marker.transform();
    root.SetActive(true);
    world.Step(1);
    ASSERT_FALSE(marker.activeSelf());

    struct Case {
        const char* what;
        bool shown;
        float crowdZ;
        bool dodges;
    };
    for (const Case& c : {Case{"hidden", false, 40.0f, false}, Case{"shown, 10 m ahead", true, 40.0f, true},
                          Case{"shown, far ahead", true, 0.0f, false},
                          Case{"shown, under the crowd's tail", true, 57.0f, true},
                          Case{"shown, passed by the whole crowd", true, 70.0f, false}}) {
        SCOPED_TRACE(c.what);
        marker.SetActive(c.shown);
        // A crowd 4 m wide and 5 m deep whose bot would like to be at x = 2.
        const std::optional<float> safe =
            BossPilot::SafeX(2.0f, glm::vec3(1.0f, 0.0f, c.crowdZ), -4.0f, 4.0f, 2.0f, 5.0f);
        EXPECT_EQ(safe.has_value(), c.dodges);
        if (safe) {
            EXPECT_LE(*safe + 2.0f + BossPilot::kMargin, 0.0f + 1e-3f)
                << "the crowd's edge clears the marker";
            EXPECT_GE(*safe, -4.0f);
        }
        EXPECT_FLOAT_EQ(BossPilot::Steer(2.0f, glm::vec3(1.0f, 0.0f, c.crowdZ), -4.0f, 4.0f, 2.0f, 5.0f),
                        safe.value_or(2.0f));
    }
}
