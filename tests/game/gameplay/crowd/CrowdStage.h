/*
 * Builds a world in which the crowd manager can run without a scene, and gives tests short ways to
 * drive and check it. Layers, physics, the road's end and the touch panel are set up first, then
 * the manager is attached with its fields already filled. From there a test runs the manager's
 * start routine, sends it pick-up events or builds attack messages, and can check at any point
 * that its lists of allies and points still match its map. Layer names and the road's end are
 * static state, so the destructor puts them back.
 */
#pragma once
// A stage for the crowd: the two containers, the ally and agent-point templates, the drag
// manager on the touch panel, a "Player" layer, a road that ends at z = 100, and the crowd
// manager made as a scene load makes it.
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Layers.h"
#include "engine/core/Prefab.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/crowd/AllyController.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/events/MessageInteractItem.h"
#include "tests/game/gameplay/crowd/CrowdFixture.h"
#include "tests/support/FighterAnimator.h"

namespace crowdtest {

// These are layer numbers, not masks: a field that takes a mask needs 1 shifted by the number.
constexpr int kPlayerLayer = 8;
constexpr int kEnemyLayer = 9;

// Every parameter the ally and its states drive; one state, so triggers stay readable.
inline std::shared_ptr<engine::AnimatorController> AllyAnimator() {
    return testsupport::FighterAnimator({"SpeedZ", "IdleSpeed"});
}

// An ally as its template builds it: tagged, with a model and animator, a body and a capsule.
inline engine::GameObject* MakeAlly(engine::Transform* parent, float jumpTime = 2.0f,
                                    bool withAgent = false) {
    engine::GameObject* g = engine::GameObject::Create("Ally");
    // Kept inactive until the model, body, capsule and controller are all in place, so that
    // nothing on the ally runs while it is half built.
    g->SetActive(false);
    g->tag("Ally");
    if (parent) g->transform()->SetParent(parent, false);
    engine::GameObject* model = engine::GameObject::Create("Model");
    model->transform()->SetParent(g->transform(), false);
    model->AddComponent<engine::Animator>()->controller = AllyAnimator();
    g->AddComponent<engine::Rigidbody>()->useGravity = false;
    g->AddComponent<engine::CapsuleCollider>();
    if (withAgent) g->AddComponent<engine::NavMeshAgent>();
    // The controller gets its jump time and curve before it is attached, so it never lives on the
    // object with unset fields.
    auto ally = std::make_unique<game::AllyController>();
    ally->jumpTime = jumpTime;
    ally->jumpCurve = engine::AnimationCurve({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    g->AddComponent(std::move(ally));
    g->SetActive(true);
    return g;
}

// The base class has already built the world, UI and state machine when this constructor runs, and
// the prefab members are ready before its body hands them to the manager.
struct CrowdStage : CrowdWorld {
    std::shared_ptr<engine::FunctionPrefab> pointPrefab =
        std::make_shared<engine::FunctionPrefab>("AgentPoint", [](engine::Transform* parent) {
            engine::GameObject* g = engine::GameObject::Create("AgentPoint");
            if (parent) g->transform()->SetParent(parent, false);
            return g;
        });
    // Only the parent is passed on, so allies made through this prefab have a jump time of 2 and
    // no NavMeshAgent. A test that needs either changed has to call MakeAlly itself.
    std::shared_ptr<engine::FunctionPrefab> allyPrefab = std::make_shared<engine::FunctionPrefab>(
        "Ally", [](engine::Transform* parent) { return MakeAlly(parent); });
    engine::GameObject* agents = nullptr;
    engine::GameObject* alliesRoot = nullptr;
    game::HoldAndDragManager* drag = nullptr;
    game::AlliesManager* crowd = nullptr;

    CrowdStage() {
        engine::Layers::SetName(kPlayerLayer, "Player");
        engine::Layers::SetName(kEnemyLayer, "Enemy");
        engine::InstallPhysics(world);
        // A static hook, set before the manager exists so that the road's end can be asked for
        // from its first frame.
        game::AlliesManager::endPointPosition = [] { return glm::vec3(2, 0, 100); };
        AddTouchPanel();
        DragThreshold(0);
        drag = &world.Spawn("HoldAndDragManager").Add<game::HoldAndDragManager>();
        agents = &world.Spawn("AgentsContainer");
        alliesRoot = &world.Spawn("AlliesContainer");
        crowd =
            &AddConfigured<game::AlliesManager>(world.Spawn("AlliesManager"), [&](game::AlliesManager& m) {
                m.agentsContainer = agents->transform();
                m.alliesContainer = alliesRoot->transform();
                m.agentPointPrefab = pointPrefab;
                m.allyPrefab = allyPrefab;
                // The mask has the enemy bit alone: 1 << 9 is 512. Allies and the "Player" layer
                // are not in it.
                m.enemyLayer = 1 << kEnemyLayer;
            });
        world.Step(1);
    }
    // Runs before the base destructor, while the world still stands. Without it the hook and the
    // layer names would carry over into the next test.
    ~CrowdStage() override {
        game::AlliesManager::endPointPosition = nullptr;
        engine::Layers::Reset();
    }

    // The start-of-stage routine, run to its end.
    void StartStage() {
        // The routine only advances as frames pass. Ten are allowed for it, so a routine that
        // grows longer needs more steps here.
        crowd->StartRoutine(crowd->DoInit());
        world.Step(10);
    }
    // An index past the end, or a negative one turned into a huge size by the cast, throws from
    // at() and does not read outside the list.
    game::AllyController& Ally(int i) { return *crowd->allies.at(static_cast<std::size_t>(i)).get(); }
    // Posts the pick-up event directly, with no collision needed. The item is returned so that a
    // test can see what became of it.
    engine::GameObject& PickUpAt(glm::vec3 at, game::InteractType kind = game::InteractType::Ally) {
        engine::GameObject& item = world.Spawn("InteractAlly");
        item.transform()->position(at);
        game::MessageInteractItem m;
        m.interactType = kind;
        m.source = &item;
        game::PostEvent(game::EventID::OnItemPickUp, m);
        return item;
    }
    // Only fills in the two parties; the caller has to post the message.
    static game::MessageAttack Attack(engine::GameObject* attacker, engine::GameObject* victim) {
        game::MessageAttack m;
        m.attacker = attacker;
        m.victim = victim;
        return m;
    }
    // The pairs agree: allies[i] stands on agentPoints[i], and the map says the same.
    ::testing::AssertionResult PairsAgree() const {
        // Sizes are compared first, which makes index i valid in both lists and catches leftovers:
        // 3 allies and 3 points with 4 map entries fail here, though each ally would still find
        // its pair below.
        if (crowd->allies.size() != crowd->agentPoints.size() ||
            crowd->allies.size() != crowd->allyAgentDic.size())
            return ::testing::AssertionFailure()
                   << crowd->allies.size() << " allies, " << crowd->agentPoints.size() << " points, "
                   << crowd->allyAgentDic.size() << " pairs";
        for (std::size_t i = 0; i < crowd->allies.size(); ++i) {
            // The map is keyed by the instance id of the ally's game object, not of its controller
            // component.
            auto it = crowd->allyAgentDic.find(crowd->allies[i]->gameObject()->GetInstanceID());
            if (it == crowd->allyAgentDic.end() || !(it->second == crowd->agentPoints[i]))
                return ::testing::AssertionFailure() << "pair " << i << " is broken";
        }
        return ::testing::AssertionSuccess();
    }
};

}  // namespace crowdtest
