// Agent points dropped on one spot find seats of their own, a spacing apart, around that spot.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "game/gameplay/level/AgentPointSpread.h"

namespace {

struct Points {
    engine::testing::World world;
    engine::GameObject* container = &world.Spawn("AgentsContainer");
    std::vector<engine::GameObject*> points;

    // As the crowd drops one: taken, parented, then placed (after it was enabled).
    engine::GameObject& Drop(glm::vec3 local, float spacing = 0.8f) {
        engine::GameObject& p = world.Spawn("AgentPoint", *container);
        p.Add<game::AgentPointSpread>().spacing = spacing;
        p.transform()->localPosition(local);
        points.push_back(&p);
        return p;
    }
    float ClosestPair() const {
        float best = 1e9f;
        for (std::size_t i = 0; i < points.size(); ++i)
            for (std::size_t j = i + 1; j < points.size(); ++j) {
                glm::vec3 d =
                    points[i]->transform()->localPosition() - points[j]->transform()->localPosition();
                best = std::min(best, std::hypot(d.x, d.z));
            }
        return best;
    }
};

}  // namespace

TEST(AgentPointSpread, PointsOnOneSpotSpreadAroundIt) {
    struct Case {
        int count;
        int perFrame;  // dropped in the same frame
        float spacing;
    };
    for (const Case c : {Case{5, 1, 0.8f}, Case{12, 3, 0.8f}, Case{30, 30, 0.6f}}) {
        SCOPED_TRACE(testing::Message() << c.count << " points, " << c.perFrame << " a frame");
        Points s;
        s.container->transform()->position(glm::vec3(0, 0, 40));  // the crowd has run on
        const glm::vec3 spot(1.0f, 0.0f, 3.0f);
        for (int i = 0; i < c.count; ++i) {
            s.Drop(spot, c.spacing);
            if ((i + 1) % c.perFrame == 0) s.world.Step(1);
        }
        s.world.Step(1);
        EXPECT_GE(s.ClosestPair(), c.spacing * 0.9f - 1e-4f);
        // The first keeps the spot; all stay near it and on the ground.
        EXPECT_EQ(s.points[0]->transform()->localPosition(), spot);
        const float reach = c.spacing * std::sqrt(static_cast<float>(c.count)) * 1.5f;
        for (auto* p : s.points) {
            glm::vec3 l = p->transform()->localPosition();
            EXPECT_LE(std::hypot(l.x - spot.x, l.z - spot.z), reach);
            EXPECT_EQ(l.y, 0.0f);
        }
    }
}

TEST(AgentPointSpread, APointOnAFreeSpotStaysAndAReusedOneSeatsAgain) {
    Points s;
    auto& a = s.Drop({0, 0, 0});
    auto& b = s.Drop({3, 0, 0});
    s.world.Step(1);
    EXPECT_EQ(b.transform()->localPosition(), glm::vec3(3, 0, 0));
    // Back from the pool onto a's spot: it moves off it.
    b.SetActive(false);
    b.SetActive(true);
    b.transform()->localPosition(a.transform()->localPosition());
    s.world.Step(1);
    glm::vec3 d = b.transform()->localPosition() - a.transform()->localPosition();
    EXPECT_GE(std::hypot(d.x, d.z), 0.8f * 0.9f - 1e-4f);
}
