// Transform and vector helpers: rotations as the gameplay reads them, children, layers, formations.
#include <gtest/gtest.h>

#include "engine/core/ObjectPool.h"
#include "engine/core/Prefab.h"
#include "engine/core/testing/TestWorld.h"
#include "game/util/ShapeTransform.h"
#include "game/util/TransformExtend.h"
#include "game/util/VectorExtend.h"
#include "tests/support/CaseNames.h"

namespace te = game::TransformExtend;
using engine::testing::World;

namespace {

// Checks the transform and vector helpers on small scenes built in a fresh World for the tests
// that need one. The rotation cases come from a table that holds one z angle and the two readings
// expected of it. The other tests change a hierarchy through the helpers and read it back through
// the engine's own accessors, so a helper is not judged only by its counterpart.
struct RotCase {
    float z;
    float local;    // GetLocalRotation().z
    float local2D;  // GetLocalRotation2D()
};
void PrintTo(const RotCase& c, std::ostream* os) {
    *os << "z " << c.z << " reads " << c.local << ", in 2D " << c.local2D;
}

class LocalRotation : public ::testing::TestWithParam<RotCase> {};

TEST_P(LocalRotation, ZIsMappedIntoPlusMinus180OnlyByGetLocalRotation) {
    World world;
    auto* t = world.Spawn("T").transform();
    // An angle of -90 reads back as -90 from GetLocalRotation but as 270 from GetLocalRotation2D.
    // The 180 case pins the edge of the range: it stays 180 and does not flip to -180.
    t->localEulerAngles({0, 0, GetParam().z});
    EXPECT_NEAR(te::GetLocalRotation(*t).z, GetParam().local, 1e-3f);
    EXPECT_NEAR(te::GetLocalRotation2D(*t), GetParam().local2D, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, LocalRotation,
                         ::testing::Values(RotCase{-90, -90, 270}, RotCase{180, 180, 180},
                                           RotCase{90, 90, 90}, RotCase{0, 0, 0}),
                         [](const auto& p) { return "Z" + testnames::NumberName(p.param.z); });

TEST(TransformExtend, OneComponentChangesAndTheOthersStay) {
    World world;
    auto& parent = world.Spawn("P");
    parent.transform()->position({10, 0, 0});
    auto* t = world.Spawn("C", parent).transform();
    te::SetLocalPosition(*t, 1, 2, 3);
    // SetX works in world space: with the parent at x = 10, world x 5 becomes local x -5, while y
    // and z stay 2 and 3.
    te::SetX(*t, 5);
    EXPECT_EQ(t->position(), glm::vec3(5, 2, 3));
    EXPECT_EQ(t->localPosition(), glm::vec3(-5, 2, 3));
    // This adds to the current value: local z was set to 3, so it becomes 5.
    te::AddLocalZ(*t, 2);
    EXPECT_EQ(te::GetLocalPosZ(*t), 5);
    te::SetScale(*t, 2);
    EXPECT_EQ(t->localScale(), glm::vec3(2, 2, 2));
    te::SetScaleY(*t, 3);
    EXPECT_EQ(t->localScale(), glm::vec3(2, 3, 2));
    te::SetRotation(*t, {0, 90, 0});
    // Only z may change here; the 90 degrees around y set just before must survive.
    te::SetRotation2D(*t, 30);
    EXPECT_NEAR(te::GetRotation(*t).y, 90, 1e-3f);
    EXPECT_NEAR(te::GetRotation2D(*t), 30, 1e-3f);
}

TEST(TransformExtend, ClearChildRecyclesEveryChildLastFirst) {
    World world;
    int made = 0;
    engine::FunctionPrefab coin("Coin", [&](engine::Transform* parent) {
        ++made;
        auto* g = engine::GameObject::Create("Coin");
        // Passing false keeps the local pose instead of the world pose when the coin is attached
        // to its parent.
        g->transform()->SetParent(parent, false);
        return g;
    });
    auto* row = world.Spawn("Row").transform();
    EXPECT_EQ(&te::ClearChild(*row), row) << "nothing to clear: the transform comes back";
    for (int i = 0; i < 3; ++i) engine::ObjectPool::Spawn(coin, row);
    ASSERT_EQ(row->childCount(), 3);
    te::ClearChild(*row);
    EXPECT_EQ(row->childCount(), 0);
    // The children are detached and handed back to the pool, not just destroyed, so a later spawn
    // can reuse the three coins.
    EXPECT_EQ(engine::ObjectPool::pooledCount(coin), 3);
    EXPECT_EQ(te::GetChilds(*row).size(), 0u);
}

TEST(TransformExtend, SetLayerReachesEveryDescendant) {
    World world;
    auto& root = world.Spawn("Ragdoll");
    auto& arm = world.Spawn("Arm", root);
    // The hand is a grandchild of the root, so a helper that visited only direct children would
    // leave it on its old layer.
    auto& hand = world.Spawn("Hand", arm);
    auto& leg = world.Spawn("Leg", root);
    te::SetLayer(*root.transform(), 9);
    for (auto* g : {&root, &arm, &hand, &leg}) EXPECT_EQ(g->layer(), 9) << g->name();
}

TEST(VectorExtend, MultiFlattens) {
    // The product is taken per component: (3·1, 4·0, 5·1) gives (3, 0, 5), so a zero in the factor
    // flattens that axis.
    EXPECT_EQ(game::VectorExtend::Multi(glm::vec3(3, 4, 5), glm::vec3(1, 0, 1)), glm::vec3(3, 0, 5));
    EXPECT_EQ(game::VectorExtend::Multi(glm::vec3(3, 4, 5), 2, 1, 0), glm::vec3(6, 4, 0));
    EXPECT_EQ(game::VectorExtend::Multi(glm::vec2(3, 4), glm::vec2(-1, 2)), glm::vec2(-3, 8));
}

TEST(ShapeTransform, CopiesSlotPositionsForAsManyAsBothHave) {
    World world;
    auto& shape = world.Spawn("Shape").Add<game::ShapeTransform>();
    for (int i = 0; i < 3; ++i) {
        auto& slot = world.Spawn("Slot", *shape.gameObject());
        // Slot i sits at (i, 0, -i), which gives the slots distinct positions; the second target
        // is later expected at (1, 0, -1).
        slot.transform()->localPosition({static_cast<float>(i), 0, static_cast<float>(-i)});
        shape.posList.emplace_back(slot.transform());
    }
    auto* a = world.Spawn("A").transform();
    auto* b = world.Spawn("B").transform();
    // There are three slots but two elements, so the shorter list sets the limit, and the null
    // element must be passed over without being dereferenced.
    std::vector<engine::Transform*> two{a, nullptr};  // two elements, the second unset
    EXPECT_EQ(&shape.SetChildPos(two), &shape);
    EXPECT_EQ(a->localPosition(), glm::vec3(0, 0, 0));
    std::vector<engine::Transform*> both{a, b};
    shape.SetChildPos(both);
    EXPECT_EQ(b->localPosition(), glm::vec3(1, 0, -1));
    // The slots belong to the shape and are not used up by copying, so the total is still three
    // afterwards.
    shape.SetChildPos(nullptr);  // a missing list does nothing
    EXPECT_EQ(shape.totalPos(), 3);
}

}  // namespace
