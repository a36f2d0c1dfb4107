#pragma once
// The player's crowd: a steered container of agent points and, paired one to one with them,
// the allies that stand on them. Spawns the starting allies and every picked-up one, steers the
// container from the finger, keeps the steering bounds so no ally's point leaves the road,
// counts the living and calls the defeat when none is left, lets go of allies that found an
// opponent, and walks the crowd through the two finales.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/gameplay/events/EventParam.h"
#include "game/state/GameState.h"
#include "game/state/StageInitializer.h"

namespace game {

class AllyController;

class AlliesManager : public engine::Component, public StageInitializer {
public:
    static constexpr int kPoolSize = 50;
    static constexpr const char* kPlayerLayer = "Player";

    static inline engine::Handle<AlliesManager> instance;
    // Where the road ends, for the finale walks and the run's progress. The enemy manager owns
    // the end point and answers here; without it the road ends at the origin.
    static inline std::function<glm::vec3()> endPointPosition;

    // ---- Designer fields.
    engine::Handle<engine::Transform> agentsContainer;
    engine::Handle<engine::Transform> alliesContainer;
    float minDragX = -5.5f;
    float maxDragX = 5.5f;
    std::shared_ptr<const engine::Prefab> agentPointPrefab;
    std::shared_ptr<const engine::Prefab> allyPrefab;
    float speed = 5.0f;  // forward, world units a second while held
    float teamAtStart = 5.0f;
    int enemyLayer = 0;  // layer mask of the enemies, for the enemy finale
    engine::Handle<engine::ParticleSystem> efxSpeedUp;

    // ---- Run-time state. allies[i] stands on agentPoints[i]; allyAgentDic holds the same pairs.
    std::vector<engine::Handle<engine::GameObject>> agentPoints;
    std::vector<engine::Handle<AllyController>> allies;
    std::map<std::uint64_t, engine::Handle<engine::GameObject>> allyAgentDic;  // ally object id -> point
    glm::vec3 beginPosWhenHold{0.0f};
    int numOfAllies = 0;
    bool isMoveToFinish = false;
    float tempMinTarget = 0.0f;
    float tempMaxTarget = 0.0f;
    float tempMin = 0.0f;  // the scene's steering bounds
    float tempMax = 0.0f;
    float tempSpeed = 0.0f;  // the scene's speed

    static const std::vector<engine::Handle<AllyController>>& Allies();
    static engine::Transform* AgentsContainer();

    void SpawnAlly(const glm::vec3& pos);
    void ReTargetAgent();
    void ReLookAtAgent(const glm::vec3& posLookat);
    void StopMove();

    engine::Routine DoInit() override;
    engine::Routine DoFinish();
    engine::Routine GoToEndPoint();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::string typeName() const override { return "AlliesManager"; }

private:
    void OnHoldBegin();
    void OnGameStateChanged(GameState current, GameState last, const StateData& data);
    void HandleItemPickUp(const EventParam& param);
    void HandleAttackInRange(const EventParam& param);
    void HandleDeath(const EventParam& param);
    void HandleBoostActive(const EventParam& param);
    void HandleBoostDeactive(const EventParam& param);
    void HandleBossDealth(const EventParam& param);
    void HandleStartActionBoss(const EventParam& param);

    static glm::vec3 EndPoint();
    // The ally's pair leaves the formation: the ally keeps its world pose, its point goes back
    // to the pool. False when the ally was not in formation.
    bool LeaveFormation(engine::GameObject* ally);

    std::string allyTag_;  // the tag of the allies this manager spawns
};

}  // namespace game
