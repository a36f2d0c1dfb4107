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

namespace {

// The seat each point should get, worked out from the rule alone: in drop order, the first seat
// of the pattern around its spot that is clear of every place already taken.
glm::vec3 FirstFreeSeat(const glm::vec3& spot, float spacing, int maxSeats,
                        const std::vector<glm::vec3>& taken) {
    for (int k = 0; k < maxSeats; ++k) {
        const glm::vec3 seat = spot + game::AgentPointSpread::Seat(k, spacing);
        bool free = true;
        for (const glm::vec3& t : taken)
            if (std::hypot(t.x - seat.x, t.z - seat.z) < spacing * 0.9f) free = false;
        if (free) return seat;
    }
    return spot;
}

}  // namespace

TEST(AgentPointSpread, EachPointTakesTheFirstSeatClearOfThePlacesTakenBeforeIt) {
    struct Case {
        int count;
        int perFrame;
        float spacing;
        int maxSeats;
        int spotCount = 3;  // the spots the points are dropped on, in turn
        int moreSeats = 0;  // every other point tries this many seats more
    };
    // Three spots close enough for their patterns to run into each other, and into a post
    // standing in the container that is no point at all.
    const glm::vec3 spots[] = {{0, 0, 0}, {1.1f, 0, 0.4f}, {-0.7f, 0, 2.3f}};
    const glm::vec3 post(0.5f, 0.0f, 1.0f);
    for (const Case c : {Case{60, 1, 0.8f, 200}, Case{240, 240, 0.8f, 200}, Case{150, 25, 0.5f, 200},
                         Case{120, 120, 0.8f, 40},
                         // A gate's worth on one spot: most find no seat and stay on it, while
                         // the ones allowed further still find theirs.
                         Case{400, 400, 0.8f, 40, 1, 6}, Case{90, 30, 0.6f, 20, 1, 0}}) {
        SCOPED_TRACE(testing::Message()
                     << c.count << " points, " << c.perFrame << " a frame, spacing " << c.spacing << ", "
                     << c.maxSeats << " seats, " << c.spotCount << " spots");
        Points s;
        s.world.Spawn("Post", *s.container).transform()->localPosition(post);
        std::vector<glm::vec3> taken{post};
        std::vector<glm::vec3> expected;
        for (int i = 0; i < c.count; ++i) {
            const glm::vec3 spot = spots[i % c.spotCount];
            const int seats = c.maxSeats + (i % 2) * c.moreSeats;
            s.Drop(spot, c.spacing).GetComponent<game::AgentPointSpread>()->maxSeats = seats;
            expected.push_back(FirstFreeSeat(spot, c.spacing, seats, taken));
            taken.push_back(expected.back());
            if ((i + 1) % c.perFrame == 0) s.world.Step(1);
        }
        s.world.Step(1);
        int wrong = 0;
        for (std::size_t i = 0; i < s.points.size(); ++i)
            if (s.points[i]->transform()->localPosition() != expected[i] && ++wrong <= 3)
                ADD_FAILURE() << "point " << i << " sits at " << s.points[i]->transform()->localPosition().x
                              << ", " << s.points[i]->transform()->localPosition().z << ", not at "
                              << expected[i].x << ", " << expected[i].z;
        EXPECT_EQ(wrong, 0);
    }
}

TEST(AgentPointSpread, APointSwitchedOffFreesItsSeatAndOneMovedByHandIsSeenWhereItIs) {
    Points s;
    auto& a = s.Drop({0, 0, 0});
    auto& b = s.Drop({0, 0, 0});
    s.world.Step(1);
    const glm::vec3 bSeat = b.transform()->localPosition();
    ASSERT_NE(bSeat, glm::vec3(0.0f));
    // b goes back to the pool; the next point dropped on the spot takes the seat b left.
    b.SetActive(false);
    auto& c = s.Drop({0, 0, 0});
    s.world.Step(1);
    EXPECT_EQ(c.transform()->localPosition(), bSeat);
    // a is carried away between frames: its old place is free for the next one.
    a.transform()->localPosition(glm::vec3(20, 0, 0));
    auto& d = s.Drop({0, 0, 0});
    s.world.Step(1);
    EXPECT_EQ(d.transform()->localPosition(), glm::vec3(0.0f));
}
