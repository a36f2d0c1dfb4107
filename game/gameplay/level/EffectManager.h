#pragma once
// Turns gameplay events into short effects drawn from the pools: a floating "+N" over each
// group of recruits, a burst where a trap part breaks or a coin is taken, the boss's impacts,
// and the celebration at a win. A coin taken also pays into the run's gold here.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "game/gameplay/events/EventParam.h"
#include "game/state/GameState.h"

namespace game {

class EffectManager : public engine::Component {
public:
    float teamUpInterval = 0.2f;  // quiet seconds that close a group of recruits
    std::string playerTag, enemyTag, trapTag, coinTag;
    std::shared_ptr<const engine::Prefab> moneyEfxPrefab;
    std::shared_ptr<const engine::Prefab> deathAllyEfxPrefab;
    std::shared_ptr<const engine::Prefab> deathEnemyEfxPrefab;
    std::shared_ptr<const engine::Prefab> deathTrapEfxPrefab;
    std::shared_ptr<const engine::Prefab> coinEfxPrefab;
    engine::Handle<engine::GameObject> efxConfetti;
    engine::Handle<engine::GameObject> efxFirework;
    std::shared_ptr<const engine::Prefab> efxVisibleBoss2;
    std::shared_ptr<const engine::Prefab> efxAttackBoss2;
    std::shared_ptr<const engine::Prefab> efxHammer;

    bool isTeamUp = false;
    float teamUpElapsed = 0.0f;
    int teamUpCount = 0;
    glm::vec3 allyPos{0.0f};

    std::string typeName() const override { return "EffectManager"; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void HandleDeath(const EventParam& param);
    void HandleItemPickUp(const EventParam& param);
    void HandleVisibleBoss2(const EventParam& param);
    void HandleShowFxImpact(const EventParam& param);
    void HandleShowFxHammer(const EventParam& param);
    void OnGameStateChanged(GameState current, GameState last, const StateData& data);
    engine::GameObject* SpawnHere(const engine::Prefab* prefab, const glm::vec3& at);
    void ShowCelebration(bool show);
};

}  // namespace game
