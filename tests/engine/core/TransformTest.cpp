// Transforms: euler angles as engines report them, parenting, directions and LookAt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/testing/TestWorld.h"
#include "tests/support/CaseNames.h"

using engine::testing::World;

namespace {

// Compares each component within an absolute tolerance. Angles get no wrap-around, so 359.999 and
// 0 count as different.
void ExpectVec(const glm::vec3& a, const glm::vec3& b, float eps, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

std::ostream& operator<<(std::ostream& os, const glm::vec3& v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

struct EulerCase {
    glm::vec3 in;
    glm::vec3 readBack;  // in 0..360
};
void PrintTo(const EulerCase& c, std::ostream* os) { *os << c.in << " reads back as " << c.readBack; }

class Euler : public ::testing::TestWithParam<EulerCase> {};

TEST_P(Euler, ReadsBackInZeroTo360) {
    World world;
    auto* t = world.Spawn("T").transform();
    t->eulerAngles(GetParam().in);
    ExpectVec(t->eulerAngles(), GetParam().readBack, 1e-3f, "euler");
}

// Angles below 0 or from 360 up come back shifted by a full turn: -90 + 360 = 270, 450 - 360 = 90,
// -10 + 360 = 350.
INSTANTIATE_TEST_SUITE_P(Table, Euler,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{0, 90, 0}, {0, 90, 0}},
                                           EulerCase{{0, -90, 0}, {0, 270, 0}},
                                           EulerCase{{0, 450, 0}, {0, 90, 0}},
                                           EulerCase{{-10, 0, 0}, {350, 0, 0}},
                                           EulerCase{{30, 45, 60}, {30, 45, 60}},
                                           EulerCase{{0, 0, -30}, {0, 0, 330}}),
                         [](const auto& testInfo) {
                             const glm::vec3 in = testInfo.param.in;
                             return "Set" + testnames::NumberName(in.x) + "_" + testnames::NumberName(in.y) +
                                    "_" + testnames::NumberName(in.z);
                         });

TEST(Transform, DirectionsOfAYawedObject) {
    World world;
    auto* t = world.Spawn("T").transform();
    ExpectVec(t->forward(), {0, 0, 1}, 1e-6f, "forward at rest is +z");
    t->eulerAngles({0, 90, 0});
    ExpectVec(t->forward(), {1, 0, 0}, 1e-5f, "yaw 90 turns forward to +x");
    ExpectVec(t->right(), {0, 0, -1}, 1e-5f, "and right to -z");
    ExpectVec(t->up(), {0, 1, 0}, 1e-5f, "up stays");
    t->eulerAngles({90, 0, 0});
    ExpectVec(t->forward(), {0, -1, 0}, 1e-5f, "pitch 90 looks down");
}

struct ParentCase {
    bool worldPositionStays;
    glm::vec3 expectedWorld;
    glm::vec3 expectedLocal;
};
void PrintTo(const ParentCase& c, std::ostream* os) {
    *os << (c.worldPositionStays ? "world position stays" : "local values kept") << ": world "
        << c.expectedWorld << ", local " << c.expectedLocal;
}

class Parenting : public ::testing::TestWithParam<ParentCase> {};

TEST_P(Parenting, SetParentKeepsTheWorldPoseOrTheLocalValues) {
    World world;
    auto* parent = world.Spawn("P").transform();
    parent->position({10, 0, 0});
    parent->eulerAngles({0, 90, 0});
    parent->localScale({2, 2, 2});
    auto* child = world.Spawn("C").transform();
    // No parent yet, so the local position is (0, 0, 5) too, which is the value the second case
    // expects to be kept.
    child->position({0, 0, 5});
    child->SetParent(parent, GetParam().worldPositionStays);
    ExpectVec(child->position(), GetParam().expectedWorld, 1e-4f, "world");
    ExpectVec(child->localPosition(), GetParam().expectedLocal, 1e-4f, "local");
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(parent->GetChild(0), child);
}

// The parent sits at (10, 0, 0), yaws 90 degrees and scales by 2, so local (x, y, z) lands at (10
// + 2z, 2y, -2x). Local (0, 0, 5) gives (20, 0, 0). To stay at world (0, 0, 5), 10 + 2z = 0 gives
// z = -5 and -2x = 5 gives x = -2.5.
INSTANTIATE_TEST_SUITE_P(Table, Parenting,
                         ::testing::Values(
                             // Kept in place: local = inverse(parent) * world.
                             ParentCase{true, {0, 0, 5}, {-2.5f, 0, -5}},
                             // Local values kept: the parent's pose moves it.
                             ParentCase{false, {20, 0, 0}, {0, 0, 5}}),
                         [](const auto& testInfo) {
                             return testInfo.param.worldPositionStays ? "WorldPositionStays"
                                                                      : "LocalValuesKept";
                         });

TEST(Transform, ParentingUnderItsOwnChildIsRefused) {
    engine::ScopedLogCapture log;
    World world;
    auto& a = world.Spawn("A");
    auto& b = world.Spawn("B", a);
    // Accepting this would close a loop of A under B under A, and a walk up the parent chain, such
    // as the one in WorldByChain, would never end.
    a.transform()->SetParent(b.transform());
    EXPECT_EQ(a.transform()->parent(), nullptr);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "under its own child"));
}

TEST(Transform, ChildrenKeepTheirOrderAndSiblingIndexMoves) {
    World world;
    auto& p = world.Spawn("P");
    auto& a = world.Spawn("a", p);
    auto& b = world.Spawn("b", p);
    auto& c = world.Spawn("c", p);
    EXPECT_EQ(b.transform()->GetSiblingIndex(), 1);
    c.transform()->SetAsFirstSibling();
    EXPECT_EQ(p.transform()->GetChild(0), c.transform());
    EXPECT_EQ(p.transform()->GetChild(1), a.transform());
    EXPECT_EQ(p.transform()->childCount(), 3);
}

TEST(Transform, LookAtPointsForwardAtTheTarget) {
    World world;
    auto* t = world.Spawn("T").transform();
    t->position({1, 2, 3});
    // The argument is a point in world space, not a direction: from (1, 2, 3) this target lies 10
    // along +z, and the next one 10 along -x.
    t->LookAt(glm::vec3(1, 2, 13));
    ExpectVec(t->forward(), {0, 0, 1}, 1e-5f, "straight ahead");
    t->LookAt(glm::vec3(-9, 2, 3));
    ExpectVec(t->forward(), {-1, 0, 0}, 1e-5f, "to the left");
    ExpectVec(t->up(), {0, 1, 0}, 1e-5f, "up stays up");
    // Here the viewing direction is parallel to the up axis, so their cross product is zero and
    // cannot supply the sideways axis; this case needs another reference.
    t->LookAt(glm::vec3(1, 12, 3));  // straight up: no crash, forward still right
    ExpectVec(t->forward(), {0, 1, 0}, 1e-5f, "straight up");
}

TEST(Transform, ReparentingAcrossScenesMovesTheObject) {
    World world;
    auto& a = world.Spawn("A");
    engine::SceneManager::SetBuilder([](const std::string&, engine::Scene& s, std::string&) {
        engine::GameObject::Create("Holder", &s);
        return true;
    });
    auto* stage = engine::SceneManager::LoadScene("Stage");
    ASSERT_NE(stage, nullptr);
    auto* holder = stage->GetRootGameObjects().at(0);
    a.transform()->SetParent(holder->transform());
    EXPECT_EQ(a.scene(), stage);
    engine::Handle<engine::GameObject> h(&a);
    engine::SceneManager::UnloadSceneAsync(stage);
    world.Step(2);
    EXPECT_FALSE(h) << "it went with the scene it was moved into";
}

}  // namespace

namespace {

// The world pose as it is by definition: the parent chain multiplied out afresh.
glm::mat4 WorldByChain(const engine::Transform* t) {
    glm::mat4 m(1.0f);
    // Each pass puts the matrix of one more ancestor on the left: after t and its parent p, m is
    // T(p)R(p)S(p) * T(t)R(t)S(t). Local values are the sole input, so a world pose kept inside
    // the transforms cannot influence the result. A null t gives the identity.
    for (; t; t = t->parent())
        m = glm::translate(glm::mat4(1.0f), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
            glm::scale(glm::mat4(1.0f), t->localScale()) * m;
    return m;
}

void ExpectWorldUpToDate(const engine::Transform* t, const std::string& what) {
    const glm::mat4 want = WorldByChain(t);
    const glm::mat4 got = t->localToWorldMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(got[c][r], want[c][r], 1e-4f) << what << " [" << c << "][" << r << "]";
    ExpectVec(t->position(), glm::vec3(want[3]), 1e-4f, what + ": position");
}

}  // namespace

// World poses are kept between changes: every kind of change to a transform or to any of its
// parents must show in its own and its children's world pose on the next read.
TEST(Transform, AKeptWorldPoseFollowsEveryChangeAboveIt) {
    World world;
    auto* a = world.Spawn("A").transform();
    auto* b = world.Spawn("B").transform();
    auto* c = world.Spawn("C").transform();
    auto* other = world.Spawn("Other").transform();
    b->SetParent(a, false);
    c->SetParent(b, false);
    b->localPosition({0, 1, 0});
    c->localPosition({0, 0, 2});
    other->position({5, 0, 0});

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps add up: each starts from the state the one before has left, so their order
    // matters. The last one, for example, needs B to have left A already.
    const Step steps[] = {
        {"the root moves",
         [&] {
             a->position({3, 0, 0});
         }},
        {"the root turns",
         [&] {
             a->eulerAngles({0, 90, 0});
         }},
        {"the root scales",
         [&] {
             a->localScale({2, 2, 2});
         }},
        {"the middle moves",
         [&] {
             b->localPosition({1, 1, 1});
         }},
        {"the middle turns in world space",
         [&] {
             b->Rotate({0, 0, 45}, true);
         }},
        {"the leaf moves in world space",
         [&] {
             c->position({0, 0, 0});
         }},
        {"the middle is parented elsewhere, keeping its pose", [&] { b->SetParent(other, true); }},
        {"the new parent moves",
         [&] {
             other->Translate({0, 0, 4});
         }},
        {"the middle is parented elsewhere, keeping its local values", [&] { b->SetParent(a, false); }},
        {"the middle leaves its parent", [&] { b->SetParent(nullptr, true); }},
        {"the old root moves and no longer carries it",
         [&] {
             // B has no parent by now, so B and C must stay where they are; A no longer has a part
             // in their poses.
             a->position({-9, 0, 0});
         }},
    };
    for (const Step& s : steps) {
        // Read everything first, so that every pose is kept when the change comes.
        for (auto* t : {a, b, c, other}) (void)t->localToWorldMatrix();
        s.change();
        // The leaf is read first, so it cannot rely on a read of A or B having brought them up to
        // date.
        for (auto* t : {c, b, a, other})
            ExpectWorldUpToDate(t, std::string(s.what) + ", " + t->gameObject()->name());
        // Two axes fix a rotation, since the third follows from them. Normalising takes out the
        // scale; this works because the scales here are the same on all three axes and do not
        // shear.
        for (const glm::vec3 axis : {glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)})
            ExpectVec(c->rotation() * axis, glm::normalize(glm::mat3(WorldByChain(c)) * axis), 1e-4f,
                      std::string(s.what) + ": leaf rotation");
    }
}

// Poses set many times between reads, with only some transforms read in between, at every depth
// of a branching tree with turned and unevenly scaled parents: each read still sees the pose the
// whole chain gives, however much of the tree was kept or marked when the change came.
TEST(Transform, InterleavedChangesAndPartialReadsNeverShowAStalePose) {
    World world;
    std::vector<engine::Transform*> nodes;
    // 0 is the root; 1, 2 hang from it; 3, 4 from 1; 5 from 3; 6 from 2.
    const int parentOf[] = {-1, 0, 0, 1, 1, 3, 2};
    // A parent's index is smaller than its child's, so nodes already holds the parent when the
    // child is attached. Position and scale differ from node to node, so using the wrong ancestor
    // would change the result.
    for (int i = 0; i < 7; ++i) {
        auto* t = world.Spawn("N" + std::to_string(i)).transform();
        if (parentOf[i] >= 0) t->SetParent(nodes[static_cast<std::size_t>(parentOf[i])], false);
        t->localPosition({0.5f * static_cast<float>(i), 1.0f, -0.25f * static_cast<float>(i)});
        t->localScale({1.0f + 0.1f * static_cast<float>(i), 1.0f, 0.8f});
        nodes.push_back(t);
    }
    // A small generator with a fixed seed, so a failure comes back with the same steps on each
    // run. The arithmetic wraps modulo 2^32, which is defined for unsigned types. The shift drops
    // the lowest bits, which repeat with short periods in a generator of this kind, and the
    // remainder is below n.
    std::uint32_t seed = 12345u;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 400; ++step) {
        engine::Transform* t = nodes[next(7)];
        const float f = static_cast<float>(step);
        // Picks one of five changes for the chosen node: three write local values, two work in
        // world space and so depend on the state of the parents at that moment.
        switch (next(5)) {
            case 0:
                t->localPosition({std::sin(f), 0.3f * f - 20.0f, std::cos(f)});
                break;
            case 1:
                t->localRotation(engine::EulerToQuat({f * 7.0f, f * 13.0f, f * 3.0f}));
                break;
            case 2:
                // With f from 0 to 399, x runs from 1 to 4.99 and y from 0.5 to about 1.3. No
                // scale reaches 0, so the parents' matrices can be inverted when a world position
                // is set.
                t->localScale({1.0f + 0.01f * f, 0.5f + 0.002f * f, 1.2f});
                break;
            case 3:
                t->position({f * 0.1f, 2.0f, -f * 0.05f});
                break;
            default:
                t->Rotate({0.0f, 10.0f, 5.0f}, true);
                break;
        }
        // Read a few, not all: the rest stay marked, or kept, into the next change.
        for (std::uint32_t k = next(3); k > 0; --k) (void)nodes[next(7)]->localToWorldMatrix();
        // True at steps 49, 99 and so on to 399, eight times. In between, at most two nodes are
        // read per step, so changes can pile up on poses that have not been refreshed.
        if (step % 50 == 49)
            for (auto* n : nodes) {
                const std::string what = "step " + std::to_string(step) + ", " + n->gameObject()->name();
                ExpectWorldUpToDate(n, what);
                // With uneven scales the matrix shears: the rotation is the chain of turns alone.
                glm::quat want(1.0f, 0.0f, 0.0f, 0.0f);
                for (const engine::Transform* u = n; u; u = u->parent()) want = u->localRotation() * want;
                // q and -q are the same rotation, so the absolute value of the dot product is
                // compared: it is 1 when the two agree. want is normalised so that rounding in the
                // product does not shift that value.
                EXPECT_NEAR(std::abs(glm::dot(n->rotation(), glm::normalize(want))), 1.0f, 1e-4f) << what;
                // lossyScale is the plain product of the local scales along the chain, with turns
                // ignored. With the starting values, node 1 under the root has x = 1.0 * 1.1 = 1.1
                // and z = 0.8 * 0.8 = 0.64.
                ExpectVec(n->lossyScale(),
                          n->parent() ? n->parent()->lossyScale() * n->localScale() : n->localScale(), 1e-4f,
                          what + ": scale");
            }
    }
    // Every node checked on the last step too, read in an order that refreshes children first.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) ExpectWorldUpToDate(*it, "at the end");
}
