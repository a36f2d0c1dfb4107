// The crowd's types are known to content by name, with the fields designers set.
#include <gtest/gtest.h>

#include <string>

#include "engine/content/Registry.h"
#include "game/gameplay/crowd/CrowdTypes.h"

namespace {

TEST(CrowdTypes, EveryCrowdTypeRegistersWithItsDesignerFields) {
    // Has to come before any lookup, since the registry is searched by name below.
    game::RegisterCrowdTypes();
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    };
    const Case components[] = {
        {"HoldAndDragManager", {"dragDelta"}},
        {"InputManager", {"dragAnchorImg", "dragPointImg", "dragDistance", "ScreenDepth", "minSpeed"}},
        {"BuffManager", {"buffes"}},
        {"CameraManager", {}},
        {"PositionConstraint", {"sources", "translationOffset", "weight", "constraintActive"}},
        {"AlliesManager",
         {"agentsContainer", "alliesContainer", "minDragX", "maxDragX", "agentPointPrefab", "allyPrefab",
          "speed", "teamAtStart", "enemyLayer", "efxSpeedUp"}},
        {"AllyController", {"jumpCurve", "jumpHeight", "jumpTime", "speedMoveTarget", "anim"}},
    };
    for (const Case& c : components) {
        const engine::ComponentInfo* info = engine::ComponentRegistry::FindComponent(c.type);
        // Stops the test when a type is missing, because the next lines read through info. The
        // field checks only record a failure, so one run names each missing field.
        ASSERT_NE(info, nullptr) << c.type;
        EXPECT_TRUE(info->problem().empty()) << c.type << ": " << info->problem();
        for (const char* f : c.fields) EXPECT_NE(info->FindField(f), nullptr) << c.type << "." << f;
    }
    for (const char* s : {"BuffData", "TouchScreenDepth", "ConstraintSource"})
        EXPECT_NE(engine::ComponentRegistry::FindStruct(s), nullptr) << s;
    // Check() reports on the whole registry, which may hold other types. A problem fails this test
    // only when its text contains the name of one of the components above; the three structs are
    // not matched here.
    for (const std::string& problem : engine::ComponentRegistry::Check())
        for (const Case& c : components) EXPECT_EQ(problem.find(c.type), std::string::npos) << problem;
}

}  // namespace
