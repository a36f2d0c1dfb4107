// The shipped level content: every level prefab builds with what it needs, and the designed
// stages load with a crowd, walkable road and each kind of level object, in order on the road.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/Content.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/content_types/HumanoidBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWalkable.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameContentTypes.h"
#include "game/data/StagesAsset.h"
#include "game/gameplay/bosses/BossesManager.h"
#include "game/gameplay/bosses/PointBossAttack.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/crowd/AllyController.h"
#include "game/gameplay/enemies/EnemyController.h"
#include "game/gameplay/enemies/GunController.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/level/AgentPointSpread.h"
#include "game/gameplay/level/BreakManager.h"
#include "game/gameplay/level/DisbleOnTriggerBoost.h"
#include "game/gameplay/level/InteractAlly.h"
#include "game/gameplay/level/InteractBoost.h"
#include "game/gameplay/level/InteractFinish.h"
#include "game/gameplay/level/InteractJump.h"
#include "game/gameplay/level/InteractWeapon.h"
#include "game/gameplay/level/LevelTypes.h"
#include "game/gameplay/level/TrapController.h"
#include "game/gameplay/level/TrapDoRotate.h"
#include "game/gameplay/level/TrapJump.h"
#include "game/gameplay/level/TrapMove.h"
#include "game/gameplay/level/TrapNote.h"
#include "game/gameplay/level/TrapRotate.h"
#include "game/gameplay/level/TrapScale.h"
#include "game/gameplay/level/TriggerCoin.h"
#include "game/gameplay/level/TriggerComplete.h"
#include "game/state/InteractType.h"

namespace {

// Each test here gets a fresh fixture: the constructor registers the engine, game and level types,
// then installs the shipped content, so the tests can load prefabs, stages and the catalog by
// name. The log capture is declared before the world, so it is built first and destroyed last and
// also hears what the world logs on its way up and down. The tests end by asking that capture for
// errors, which catches trouble that did not stop a load.
struct ContentWorld : ::testing::Test {
    engine::ScopedLogCapture log;
    engine::testing::World world;
    ContentWorld() {
        engine::RegisterEngineContentTypes();
        game::RegisterGameContentTypes();
        game::RegisterLevelTypes();
        engine::InstallContent(world, THRONG_CONTENT_DIR);
    }
};

// Every trigger of a level object has a collider marked as a trigger on the pick-up layer.
::testing::AssertionResult TriggerOnInteractLayer(const engine::Component* c) {
    // The lookup is on the component's own object, so a collider on a parent or child does not
    // count. The checks run in order and the first failure returns, naming the component type,
    // because the caller only knows the prefab path.
    auto* col = c->GetComponent<engine::Collider>();
    if (!col) return ::testing::AssertionFailure() << c->typeName() << " has no collider";
    if (!col->isTrigger) return ::testing::AssertionFailure() << c->typeName() << "'s collider is solid";
    if (c->gameObject()->layer() != 10)
        return ::testing::AssertionFailure() << c->typeName() << " on layer " << c->gameObject()->layer();
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(ContentWorld, LevelPrefabsBuildWithTheirParts) {
    // Pairs a prefab with its own check. A std::function is needed because the lambdas capture the
    // helper below by reference, which is fine while the table stays local to this test.
    struct Case {
        const char* path;
        std::function<::testing::AssertionResult(engine::GameObject&)> check;
    };
    // Turns a condition into a result that carries its own reason. The text is used only when the
    // condition is false, so a check can end with has(condition, "what is missing"). Component
    // pointers convert to the bool directly.
    auto has = [](bool ok, const char* what) {
        return ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << what;
    };
    const Case cases[] = {
        {"prefabs/Ally",
         [&](engine::GameObject& g) {
             auto* ally = g.GetComponent<game::AllyController>();
             if (!ally) return has(false, "no AllyController");
             if (g.tag() != "Ally") return has(false, "untagged");
             if (!g.GetComponent<engine::Rigidbody>() || !g.GetComponent<engine::Collider>() ||
                 !g.GetComponent<engine::NavMeshAgent>())
                 return has(false, "body, collider or agent missing");
             // The controller is read only after the first lookup has found an animator: the ||
             // stops at a null, so a model without an animator gives a message and not a crash.
             if (!g.GetComponentInChildren<engine::Animator>(true) ||
                 !g.GetComponentInChildren<engine::Animator>(true)->controller)
                 return has(false, "no animator controller");
             if (!g.GetComponentInChildren<engine::HumanoidBuilder>(true)) return has(false, "no body model");
             return has(ally->jumpTime > 0.0f && ally->jumpHeight > 0.0f, "no jump");
         }},
        {"prefabs/AgentPoint",
         [&](engine::GameObject& g) { return has(g.GetComponent<game::AgentPointSpread>(), "no spread"); }},
        {"prefabs/AllyPickUp",
         [&](engine::GameObject& g) {
             auto* c = g.GetComponent<game::InteractAlly>();
             return c ? TriggerOnInteractLayer(c) : has(false, "no InteractAlly");
         }},
        {"prefabs/Weapon",
         [&](engine::GameObject& g) {
             auto* c = g.GetComponent<game::InteractWeapon>();
             if (!c) return has(false, "no InteractWeapon");
             // The reference has to point at this very instance. Comparing with &g shows that the
             // link written in the prefab was resolved to the object just built and not to
             // something else.
             if (c->parent.get() != &g) return has(false, "the stand does not go with the weapon");
             return TriggerOnInteractLayer(c);
         }},
        {"prefabs/BoostSpeed",
         [&](engine::GameObject& g) {
             auto* c = g.GetComponent<game::InteractBoost>();
             // Both boost prefabs use the same component, so the event is what tells speed from
             // shield. The null test comes first since the other two conditions read through the
             // pointer.
             if (!c || c->eventOn != game::EventID::OnBoostSpeed || c->parentActive.get() != &g)
                 return has(false, "speed boost");
             return TriggerOnInteractLayer(c);
         }},
        {"prefabs/BoostShield",
         [&](engine::GameObject& g) {
             auto* c = g.GetComponent<game::InteractBoost>();
             if (!c || c->eventOn != game::EventID::OnBoostShield || c->parentActive.get() != &g)
                 return has(false, "shield boost");
             return TriggerOnInteractLayer(c);
         }},
        {"prefabs/JumpPad",
         [&](engine::GameObject& g) {
             // Searched through the children, unlike the pick-ups above, so the trigger may sit on
             // a part of the pad. The layer and collider are then checked on that part.
             auto* c = g.GetComponentInChildren<game::InteractJump>();
             return c ? TriggerOnInteractLayer(c) : has(false, "no InteractJump");
         }},
        {"prefabs/BoostWall",
         [&](engine::GameObject& g) {
             auto* c = g.GetComponentInChildren<game::DisbleOnTriggerBoost>();
             // A missing component and an unset parentActive both end up as a null body, so the
             // next line reports either one as "wall". Past that line c is known to be non-null,
             // which the final return relies on.
             engine::GameObject* body = c ? c->parentActive.get() : nullptr;
             if (!body || body->tag() != "Trap") return has(false, "wall");
             // The breakable watches the body it hides and stays out of it, so it outlives it.
             auto* breakable = g.GetComponentInChildren<game::BreakManager>();
             // Three links have to agree: the breakable watches the same body that the trigger
             // switches off, its gfx is a direct child of that body, and the breakable itself is
             // nowhere under the body. If it were, switching the body off would take the bricks
             // along with it.
             if (!breakable || breakable->parent.get() != body || !breakable->gfx ||
                 breakable->gfx->transform()->parent() != body->transform() ||
                 breakable->gameObject()->transform()->IsChildOf(body->transform()))
                 return has(false, "breakable");
             if (breakable->breakObjs.size() < 10) return has(false, "too few bricks");
             // A brick needs both its rigid reference and a collider on the same object. One
             // incomplete brick fails the whole wall.
             for (auto& piece : breakable->breakObjs)
                 if (!piece->rigid || !piece->GetComponent<engine::Collider>())
                     return has(false, "a brick cannot fly");
             return TriggerOnInteractLayer(c);
         }},
        {"prefabs/Coin",
         [&](engine::GameObject& g) {
             auto* c = g.GetComponent<game::TriggerCoin>();
             if (!c || g.tag() != "Coin") return has(false, "coin");
             return TriggerOnInteractLayer(c);
         }},
        {"prefabs/CompleteZone",
         [&](engine::GameObject& g) {
             auto* c = g.GetComponent<game::TriggerComplete>();
             return c ? TriggerOnInteractLayer(c) : has(false, "no TriggerComplete");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        auto prefab = engine::Resources::LoadPrefab(c.path, &error);
        // A prefab that does not load ends the test here, since there is nothing to instantiate. A
        // failed check further down is only an EXPECT, so the remaining prefabs are still examined
        // and one run lists all their faults.
        ASSERT_TRUE(prefab) << error;
        engine::GameObject* g = prefab->Instantiate();
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(c.check(*g));
    }
    // Asked once after the loop, so it covers the building of all ten prefabs. The dump is printed
    // with a failure to show which message it was.
    EXPECT_EQ(log->Count(engine::LogLevel::Error, ""), 0) << log->Dump();
}

// Every trap reads at a glance: its kill zone is a trigger on the pick-up layer, tagged so the
// crowd's steering sees it, and the dangerous part really moves (or spins) on its own once the
// stage runs. The coin turns too.
TEST_F(ContentWorld, TrapPrefabsMoveTheirKillZones) {
    // Installed once, before the first Step, and shared by all the prefabs in the table.
    engine::InstallTweens(world);
    struct Case {
        const char* path;
        bool zoneMoves;  // false: the zone stands and a part inside it turns
        // True when the trap waits to be pressed: the test then has to post the plate's event
        // itself before it can expect movement.
        bool needsPlate;
    };
    // The two false entries in the first column have different reasons. The blade has a zone that
    // stands still while a part turns, whereas the coin has no kill zone and is here only to show
    // that it turns.
    const Case cases[] = {
        {"prefabs/TrapBlade", false, false}, {"prefabs/TrapHammer", true, false},
        {"prefabs/TrapDoor", true, false},   {"prefabs/TrapCrusher", true, false},
        {"prefabs/TrapHopper", true, false}, {"prefabs/TrapPlate", true, true},
        {"prefabs/Coin", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        auto prefab = engine::Resources::LoadPrefab(c.path, &error);
        ASSERT_TRUE(prefab) << error;
        engine::GameObject* g = prefab->Instantiate();
        ASSERT_NE(g, nullptr);
        // Null for the coin, which the code below allows for. For the six traps a null ends the
        // test, because the tag check reads through the pointer.
        auto* zone = g->GetComponentInChildren<game::TrapController>();
        const bool coin = std::string(c.path) == "prefabs/Coin";
        if (!coin) {
            ASSERT_NE(zone, nullptr);
            EXPECT_TRUE(TriggerOnInteractLayer(zone));
            EXPECT_EQ(zone->gameObject()->tag(), "Trap");
        }
        // Everything that turns or moves, sampled as world matrices of every part.
        auto pose = [&] {
            // Takes the world matrix of each part in hierarchy order. Two samples can be compared
            // element by element because the same parts are visited in the same order, and one
            // changed matrix is enough to make the vectors differ.
            std::vector<glm::mat4> m;
            for (auto* t : g->GetComponentsInChildren<engine::Transform>(true))
                m.push_back(t->localToWorldMatrix());
            return m;
        };
        // Without a zone this gives the identity matrix both times, so the coin compares as "did
        // not move" and matches its false entry in the table.
        auto zonePose = [&] { return zone ? zone->transform()->localToWorldMatrix() : glm::mat4(1.0f); };
        // One step before sampling lets the components start, so the baseline below is the pose of
        // a running trap and not the pose as authored.
        world.Step(1);
        if (c.needsPlate) {
            auto* plate = g->GetComponentInChildren<game::TrapNote>();
            ASSERT_NE(plate, nullptr);
            auto* swing = g->GetComponentInChildren<game::TrapDoRotate>();
            ASSERT_NE(swing, nullptr);
            // The event carries the plate's objParent, and the swing has its own parent reference.
            // They must be the same object, or pressing this plate would not address this swing.
            ASSERT_EQ(swing->parent.get(), plate->objParent.get());
            // Two unset references would also compare equal, so the equality above proves a link
            // only together with this check.
            ASSERT_NE(swing->parent.get(), nullptr);
            // The plate's event, as pressing it sends once it is down.
            game::PostEvent(game::EventID::OnTrapNote, plate->objParent);
        }
        // The baseline is taken after the event is posted and before the 20 steps in which the
        // movement has to show.
        const auto before = pose();
        const glm::mat4 zoneBefore = zonePose();
        world.Step(20);
        const auto after = pose();
        EXPECT_NE(before, after) << "nothing moves";
        // Tested in both directions: a zone that should move and stands still fails, and so does
        // the blade's zone if it shifts at all. The matrices are compared exactly, without a
        // tolerance.
        EXPECT_EQ(zonePose() != zoneBefore, c.zoneMoves);
        // The trap is removed and the world stepped once more, so the next prefab is sampled
        // without the previous one still running beside it.
        engine::Destroy(g);
        world.Step(1);
    }
    EXPECT_EQ(log->Count(engine::LogLevel::Error, ""), 0) << log->Dump();
}

// The stages of the ordered run that bring every lesson together.
TEST_F(ContentWorld, DesignedStagesHoldARoadACrowdAndEveryKindOfObject) {
    for (const char* id : {"Stage14", "Stage16", "Stage18"}) {
        SCOPED_TRACE(id);
        engine::Scene* scene = engine::SceneManager::LoadScene(id, engine::LoadSceneMode::Single);
        ASSERT_NE(scene, nullptr);
        world.Step(1);
        std::map<std::string, int> kinds;
        // Starting below zero makes a missing end visible: with no arch or finish line found,
        // completeZ stays at -1 and fails the lower bound of 150.
        float completeZ = -1.0f;
        float lastPickUpZ = -1.0f;
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
            // Walks all components under each root and counts them by type name. An object with
            // several components adds one to each of their kinds, and a kind that never turns up
            // reads as 0 from the map.
            for (auto* c : root->GetComponentsInChildren<engine::Component>(true)) {
                const std::string t = c->typeName();
                kinds[t] += 1;
                const float z = c->transform()->position().z;
                if (t == "TriggerComplete" || t == "InteractFinish") completeZ = z;
                // Only recruits, boosts and coins are tracked here. Weapons, jump pads and walls
                // are left out of this position check, while the catalog test below includes them.
                if (t == "InteractAlly" || t == "InteractBoost" || t == "TriggerCoin")
                    lastPickUpZ = std::max(lastPickUpZ, z);
            }
        }
        EXPECT_EQ(kinds["AlliesManager"], 1);
        EXPECT_EQ(kinds["HoldAndDragManager"], 1);
        EXPECT_EQ(kinds["BuffManager"], 1);
        EXPECT_GE(kinds["NavWalkable"], 1);
        EXPECT_GE(kinds["InteractAlly"], 10);
        EXPECT_GE(kinds["InteractWeapon"], 2);
        EXPECT_GE(kinds["InteractBoost"], 2);
        EXPECT_GE(kinds["InteractJump"], 1);
        EXPECT_GE(kinds["DisbleOnTriggerBoost"], 1);
        EXPECT_GE(kinds["TriggerCoin"], 15);
        // The sum allows either kind of end but not both: 1 + 0 and 0 + 1 pass, 0 + 0 and 1 + 1
        // fail. It also makes completeZ unambiguous, since a second end would have overwritten the
        // first.
        EXPECT_EQ(kinds["TriggerComplete"] + kinds["InteractFinish"], 1)
            << "one end: the arch or the finale's line";
        // The road runs 150 to 300 units and the completion zone is past every pick-up.
        EXPECT_GE(completeZ, 150.0f);
        EXPECT_LE(completeZ, 300.0f);
        EXPECT_LT(lastPickUpZ, completeZ);
        // The crowd's start-of-stage routine ran: the starting allies stand apart.
        auto* crowd = game::AlliesManager::instance.get();
        ASSERT_NE(crowd, nullptr);
        // The routine is started by hand and then given 12 steps to place the starting allies
        // before their positions are read.
        crowd->StartRoutine(crowd->DoInit());
        world.Step(12);
        // This has to hold before the pairs are compared: with no allies or just one, the loops
        // below would pass without checking a single distance.
        ASSERT_EQ(crowd->allies.size(), 5u);
        // Visits each pair once, since j starts after i: five allies give ten comparisons.
        for (std::size_t i = 0; i < crowd->allies.size(); ++i)
            for (std::size_t j = i + 1; j < crowd->allies.size(); ++j) {
                glm::vec3 d =
                    crowd->allies[i]->transform()->position() - crowd->allies[j]->transform()->position();
                // Height is dropped so that only the distance on the ground counts. Two allies 0.3
                // apart in x, 0.3 in z and 1 in height would be about 1.09 apart in space, but
                // 0.42 on the ground, and fail.
                d.y = 0.0f;
                EXPECT_GT(glm::length(d), 0.5f) << "allies " << i << " and " << j << " stand on one spot";
            }
    }
    EXPECT_EQ(log->Count(engine::LogLevel::Error, ""), 0) << log->Dump();
}

// Every stage of the catalog is a road a player can finish: a crowd and its steering, a walkable
// road, recruits to pick up and a completion zone past everything on the road. Across the catalog
// each kind of level object comes back often enough to be learnt.
TEST_F(ContentWorld, EveryCatalogStageIsARealRoadAndEachKindOfObjectComesBack) {
    std::string error;
    auto catalog = engine::Resources::Load<game::StagesAsset>(game::StagesAsset::kPath, &error);
    ASSERT_TRUE(catalog) << error;
    // A lower bound only, so that an empty or shortened list cannot let the loop below pass with
    // little or nothing checked. The exact size is asserted in the last test of this file.
    ASSERT_GE(catalog->list.size(), 25u);
    // Counts stages, not objects, and lives outside the loop because it is judged only when the
    // whole catalog has been read.
    std::map<std::string, int> stagesWith;
    for (const auto& stage : catalog->list) {
        const std::string id = stage->id.value_or("");
        SCOPED_TRACE(id);
        engine::Scene* scene = engine::SceneManager::LoadScene(id, engine::LoadSceneMode::Single);
        ASSERT_NE(scene, nullptr) << log->Dump();
        world.Step(1);
        std::map<std::string, int> kinds;
        float completeZ = -1.0f, lastObjectZ = -1.0f;
        int finishers = 0;
        for (engine::GameObject* root : scene->GetRootGameObjects())
            for (auto* c : root->GetComponentsInChildren<engine::Component>(true)) {
                const std::string t = c->typeName();
                // Counted before the finishing weapon is singled out, so that weapon is still part
                // of kinds["InteractWeapon"] although it is skipped as a road object.
                kinds[t] += 1;
                const float z = c->transform()->position().z;
                if (t == "TriggerComplete" || t == "InteractFinish") completeZ = z;
                // A boss road ends at the weapon that starts the fight's finish.
                if (const auto* w = dynamic_cast<const game::InteractWeapon*>(c);
                    w &&
                    (w->weapon == game::InteractType::Glass || w->weapon == game::InteractType::Glasses)) {
                    ++finishers;
                    completeZ = z;
                    // Keeps the finishing weapon out of lastObjectZ. Otherwise a boss road ending
                    // at 200 would have its last object at 200 too, and the check 200 + 5 < 200
                    // could not hold.
                    continue;
                }
                if (t == "InteractAlly" || t == "InteractBoost" || t == "TriggerCoin" ||
                    t == "InteractWeapon" || t == "InteractJump" || t == "DisbleOnTriggerBoost")
                    lastObjectZ = std::max(lastObjectZ, z);
            }
        EXPECT_EQ(kinds["AlliesManager"], 1);
        EXPECT_EQ(kinds["HoldAndDragManager"], 1);
        EXPECT_EQ(kinds["InputManager"], 1);
        EXPECT_GE(kinds["NavWalkable"], 1);
        EXPECT_GE(kinds["InteractAlly"], 8) << "recruits to grow the crowd";
        // Three kinds of end share a total of one, so a road with a finishing weapon may not have
        // an arch or a finale line as well.
        EXPECT_EQ(kinds["TriggerComplete"] + kinds["InteractFinish"] + finishers, 1)
            << "one end: the arch, the finale's line or the boss's finishing weapon";
        // Together with the check above this limits a stage to one boss: finishers is at most 1,
        // and a boss without its weapon, or a weapon without its boss, makes the two counts
        // differ.
        EXPECT_EQ(finishers, kinds["BossesManager"]) << "a finishing weapon and a boss go together";
        EXPECT_GE(completeZ, 150.0f);
        // Asks for more than 5 units of free road before the end. With the end at 200, a last
        // object at 190 passes and one at 196 fails, because 201 is not below 200.
        EXPECT_LT(lastObjectZ + 5.0f, completeZ) << "nothing stands on the finish line";
        // Adds at most one per stage and kind, so a road with twenty coins counts the same as a
        // road with a single coin.
        for (const char* k :
             {"InteractWeapon", "InteractBoost", "InteractJump", "DisbleOnTriggerBoost", "TriggerCoin"})
            if (kinds[k] > 0) stagesWith[k] += 1;
    }
    for (const char* k :
         {"InteractWeapon", "InteractBoost", "InteractJump", "DisbleOnTriggerBoost", "TriggerCoin"})
        EXPECT_GE(stagesWith[k], 3) << k << " appears in too few stages to be learnt";
    EXPECT_EQ(log->Count(engine::LogLevel::Error, ""), 0) << log->Dump();
}

// What a player learns on a stage, by what stands on its road: recruits, coins, each kind of trap
// by the way it moves, enemy groups, armed enemies, the finale, the wall with its speed boost,
// the shield, weapons and jump pads.
static std::set<std::string> Lessons(engine::Scene& scene) {
    // A set, so a lesson is listed once however often its objects stand on the road, and two
    // stages can be compared directly.
    std::set<std::string> out;
    // The first match wins, so the order matters. The plate trap holds a TrapDoRotate as well as
    // its TrapNote, and would be taken for a hammer if the note were not looked for first.
    auto trapKind = [](engine::GameObject* placed) -> std::string {
        if (placed->GetComponentInChildren<game::TrapNote>(true)) return "TrapPlate";
        if (placed->GetComponentInChildren<game::TrapJump>(true)) return "TrapHopper";
        if (placed->GetComponentInChildren<game::TrapDoRotate>(true)) return "TrapHammer";
        if (placed->GetComponentInChildren<game::TrapMove>(true)) return "TrapDoor";
        if (placed->GetComponentInChildren<game::TrapScale>(true)) return "TrapCrusher";
        if (placed->GetComponentInChildren<game::TrapRotate>(true)) return "TrapBlade";
        // Reached when none of the known movers is found. The text goes into the set like any
        // lesson, and the catalog test then refuses a stage that has it.
        return "a trap that does not move";
    };
    for (engine::GameObject* root : scene.GetRootGameObjects()) {
        if (!root->GetComponentsInChildren<game::InteractAlly>(true).empty()) out.insert("recruits");
        if (!root->GetComponentsInChildren<game::TriggerCoin>(true).empty()) out.insert("coins");
        if (!root->GetComponentsInChildren<game::InteractFinish>(true).empty()) out.insert("finale");
        if (!root->GetComponentsInChildren<game::InteractWeapon>(true).empty()) out.insert("weapon");
        if (!root->GetComponentsInChildren<game::InteractJump>(true).empty()) out.insert("jump");
        if (!root->GetComponentsInChildren<game::DisbleOnTriggerBoost>(true).empty()) out.insert("boostWall");
        // The speed boost shares the name "boostWall" with the wall it is used against, so meeting
        // both on one stage is one new lesson. A boost with another event counts as the shield.
        for (auto* b : root->GetComponentsInChildren<game::InteractBoost>(true))
            out.insert(b->eventOn == game::EventID::OnBoostSpeed ? "boostWall" : "shield");
        // The gun is looked for on the enemy's own object. A stage with both sorts of enemy
        // reports both names.
        for (auto* e : root->GetComponentsInChildren<game::EnemyController>(true))
            out.insert(e->GetComponent<game::GunController>() ? "armed" : "enemies");
        if (!root->GetComponentsInChildren<game::BossesManager>(true).empty()) out.insert("boss");
        for (auto* t : root->GetComponentsInChildren<game::TrapController>(true)) {
            // Climbs from the kill zone to the piece placed directly under a scene root. For Level
            // > Hammer > Arm > Zone it goes to Arm, then to Hammer, and stops there because Level
            // has no parent. The whole piece is needed since the mover may sit on another branch
            // than the zone.
            engine::Transform* placed = t->transform();
            while (placed->parent() && placed->parent()->parent()) placed = placed->parent();
            // A boss's attack point carries a kill zone too: it is the boss's blow, not a trap.
            if (placed->gameObject()->GetComponentInChildren<game::PointBossAttack>(true)) continue;
            out.insert(trapKind(placed->gameObject()));
        }
    }
    return out;
}

// The catalog is a curve: the first stage is recruits and coins, each ordered stage after it
// brings at most one thing the player has not met (a trap, then enemies, then the finale first),
// the later ordered stages are longer and denser than the first ones, every stage of the random
// pool mixes several lessons, and each lesson comes back in at least three stages.
TEST_F(ContentWorld, TheCatalogTeachesOneThingAtATimeThenBringsEachBack) {
    std::string error;
    auto catalog = engine::Resources::Load<game::StagesAsset>(game::StagesAsset::kPath, &error);
    ASSERT_TRUE(catalog) << error;
    // The exact size matters here: the averages at the end index the roads by position, up to the
    // twentieth.
    ASSERT_EQ(catalog->list.size(), 40u);
    // What the ordered stages have shown so far. Stages of the pool leave the loop early and never
    // add to it, so the result depends on the list holding the ordered stages in playing order.
    std::set<std::string> met;
    std::vector<std::string> firstNew;
    std::map<std::string, int> stagesWith;
    // Length is the z at which the stage ends, and pieces is the number of direct children of the
    // root named "Level".
    struct Road {
        float length;
        int pieces;
    };
    std::vector<Road> roads;
    for (const auto& stage : catalog->list) {
        const std::string id = stage->id.value_or("");
        SCOPED_TRACE(id);
        engine::Scene* scene = engine::SceneManager::LoadScene(id, engine::LoadSceneMode::Single);
        ASSERT_NE(scene, nullptr) << log->Dump();
        const std::set<std::string> lessons = Lessons(*scene);
        EXPECT_FALSE(lessons.count("a trap that does not move"));
        // Counted before the pool stages branch off, so a lesson that comes back only in the pool
        // still counts towards its three stages.
        for (const auto& l : lessons) stagesWith[l] += 1;
        Road road{0.0f, 0};
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
            if (root->name() == "Level") road.pieces = static_cast<int>(root->transform()->childCount());
            // Takes the position of the root that holds the end, not of the trigger inside it.
            if (root->GetComponentInChildren<game::TriggerComplete>(true) ||
                root->GetComponentInChildren<game::InteractFinish>(true))
                road.length = root->transform()->position().z;
            // A boss road runs to its finishing weapon.
            for (auto* w : root->GetComponentsInChildren<game::InteractWeapon>(true))
                if (w->weapon == game::InteractType::Glass || w->weapon == game::InteractType::Glasses)
                    road.length = w->transform()->position().z;
        }
        // Pushed before either continue below, so roads keeps one entry per stage and its
        // positions match those of the catalog list.
        roads.push_back(road);
        if (stage->index >= 20 && lessons.count("boss")) {
            // A boss road of the pool is its fight: recruits and what helps against the blows.
            EXPECT_TRUE(lessons.count("recruits")) << "a boss road grows the crowd for the fight";
            continue;
        }
        if (stage->index >= 20) {
            // Recruits and coins do not count as a test of what was learnt. A stage with recruits,
            // coins, TrapBlade, TrapDoor, enemies and jump keeps four names and just passes.
            std::set<std::string> tests = lessons;
            tests.erase("recruits");
            tests.erase("coins");
            EXPECT_GE(tests.size(), 4u) << "a stage of the pool mixes what the player has learnt";
            continue;
        }
        std::vector<std::string> fresh;
        // A boss fight closes every fifth stage: the stage's climax, not one of its lessons.
        for (const auto& l : lessons)
            if (!met.count(l) && l != "boss") fresh.push_back(l);
        if (stage->index == 0) {
            // Compared as whole sets, so an extra lesson fails as much as a missing one.
            EXPECT_EQ(lessons, (std::set<std::string>{"recruits", "coins"}))
                << "the first stage: grow the crowd";
        } else {
            EXPECT_LE(fresh.size(), 1u) << "one new thing at a time, not " << ::testing::PrintToString(fresh);
        }
        // The first stage is left out, so recruits and coins do not take up the first places and
        // firstNew[0] is what the player meets after them.
        if (stage->index > 0 && !fresh.empty()) firstNew.push_back(fresh.front());
        // Merged only after the comparison. Done earlier, nothing would ever look new.
        met.insert(lessons.begin(), lessons.end());
    }
    // Guards the three fixed positions read below.
    ASSERT_GE(firstNew.size(), 3u);
    // rfind with position 0 can match only at the start, so this accepts whichever trap comes
    // first as long as its name begins with "Trap".
    EXPECT_EQ(firstNew[0].rfind("Trap", 0), 0u) << "a first trap, then " << firstNew[0];
    EXPECT_EQ(firstNew[1], "enemies");
    EXPECT_EQ(firstNew[2], "finale");
    // The range excludes its end: mean(12, 20) averages the eight roads 12 to 19, and mean(0, 5)
    // the first five.
    auto mean = [&](int from, int to, auto f) {
        float sum = 0.0f;
        for (int i = from; i < to; ++i) sum += f(roads[i]);
        return sum / static_cast<float>(to - from);
    };
    const auto length = [](const Road& r) { return r.length; };
    // Pieces per unit of road, so a longer road does not count as denser just for holding more. 30
    // pieces on 150 units give 0.2, 60 on 240 give 0.25.
    const auto density = [](const Road& r) { return static_cast<float>(r.pieces) / r.length; };
    EXPECT_GT(mean(12, 20, length), mean(0, 5, length) + 20.0f) << "the later stages are longer";
    EXPECT_GT(mean(12, 20, density), mean(0, 5, density)) << "and more crowded with things";
    // The boss is not in this list, in line with its treatment above as a climax and not a lesson.
    for (const char* lesson :
         {"recruits", "coins", "TrapBlade", "TrapDoor", "TrapCrusher", "TrapHammer", "TrapHopper",
          "TrapPlate", "enemies", "armed", "finale", "boostWall", "shield", "weapon", "jump"})
        EXPECT_GE(stagesWith[lesson], 3) << lesson << " comes back too rarely to be learnt";
    EXPECT_EQ(log->Count(engine::LogLevel::Error, ""), 0) << log->Dump();
}
