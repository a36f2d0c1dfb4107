// The level objects as content: a designer's prefab of each sets the fields by name, including
// the references to other objects by path.
#include <gtest/gtest.h>

#include <string>

#include "engine/content/Content.h"
#include "engine/content/JsonPrefab.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "game/gameplay/level/DisbleOnTriggerBoost.h"
#include "game/gameplay/level/InteractBoost.h"
#include "game/gameplay/level/InteractJump.h"
#include "game/gameplay/level/InteractWeapon.h"
#include "game/gameplay/level/LevelTypes.h"

namespace {

// Parses the text, makes a prefab of it and puts one instance into the world. Returns null when
// the prefab is refused, with the reason left in `error`; callers print that text when a build
// fails unexpectedly.
engine::GameObject* Build(const char* json, std::string& error) {
    auto prefab = engine::JsonPrefab::FromJson(engine::Json::parse(json), "test prefab", error);
    return prefab ? prefab->Instantiate() : nullptr;
}

}  // namespace

// Registration comes first because the prefabs below refer to component types and fields by name.
// Comparing Check's result with an empty list makes a failure print the entries it found.
TEST(LevelContent, RegistrationsAreCompleteAndPrefabsSetEveryField) {
    engine::ScopedLogCapture log;
    engine::RegisterEngineContentTypes();
    game::RegisterLevelTypes();
    EXPECT_EQ(engine::ComponentRegistry::Check(), std::vector<std::string>{});
    engine::testing::World world;

    std::string error;
    // Paths start with the root's own name: "WeaponGlasses" is the root and
    // "WeaponGlasses/NoWeapon" its child. Pick comes before NoWeapon in the list, so its reference
    // points to an object described after it and can be resolved only once that object exists.
    engine::GameObject* weapon = Build(R"({
        "name": "WeaponGlasses",
        "children": [
          {"name": "Pick", "components": [
            {"type": "InteractWeapon", "fields": {"weapon": "Glasses", "parent": "WeaponGlasses",
                                                  "tfTriggerNoweapon": "WeaponGlasses/NoWeapon"}}]},
          {"name": "NoWeapon", "transform": {"position": [4, 2, 7]}}
        ]})",
                                       error);
    ASSERT_NE(weapon, nullptr) << error;
    auto* w = weapon->GetComponentInChildren<game::InteractWeapon>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->weapon, game::InteractType::Glasses);
    EXPECT_EQ(w->parent.get(), weapon);
    ASSERT_NE(w->tfTriggerNoweapon.get(), nullptr);
    EXPECT_EQ(w->tfTriggerNoweapon->name(), "NoWeapon");

    // Here the event is given as a number, 300, which must arrive as OnBoostSpeed, whereas the
    // weapon above was given by name. Three components share one object, and two of them refer to
    // the same root.
    engine::GameObject* boost = Build(R"({
        "name": "BoostSpeed",
        "children": [{"name": "Trigger", "components": [
            {"type": "InteractBoost", "fields": {"parentActive": "BoostSpeed", "eventOn": 300}},
            {"type": "InteractJump", "fields": {"scaleYstart": 0.3, "timeDelayScale": 0.25}},
            {"type": "DisbleOnTriggerBoost", "fields": {"parentActive": "BoostSpeed"}}]}]})",
                                      error);
    ASSERT_NE(boost, nullptr) << error;
    auto* b = boost->GetComponentInChildren<game::InteractBoost>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->eventOn, game::EventID::OnBoostSpeed);
    EXPECT_EQ(b->parentActive.get(), boost);
    auto* j = boost->GetComponentInChildren<game::InteractJump>();
    EXPECT_FLOAT_EQ(j->scaleYstart, 0.3f);
    EXPECT_FLOAT_EQ(j->timeDelayScale, 0.25f);
    auto* d = boost->GetComponentInChildren<game::DisbleOnTriggerBoost>();
    EXPECT_EQ(d->eventOn, game::EventID::OnBoostSpeed);  // the default a wall starts with

    // A weapon kind that does not exist is the designer's error, named in the message.
    EXPECT_EQ(
        Build(R"({"name": "Bad", "components": [{"type": "InteractWeapon", "fields": {"weapon": "Sword"}}]})",
              error),
        nullptr);
    // The search is case-sensitive, so the "Weapon" in the type name InteractWeapon does not
    // satisfy it. The message has to contain the lower-case "weapon", as the field is spelled.
    EXPECT_NE(error.find("weapon"), std::string::npos) << error;
}
