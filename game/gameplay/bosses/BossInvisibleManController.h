#pragma once
// The invisible boss. While it wanders ahead of the crowd its body is hidden and only its
// footprints show, one every `distanceStep` units, left and right in turn. A warning zone on the
// road sends it lurking near that attack point; the strike zone makes it show itself on the
// marker and strike. At the finish it stands visible beyond the glasses the crowd picked up, and
// every tap is a hit: the seventh kills it.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "game/gameplay/bosses/Boss.h"
#include "game/gameplay/events/EventParam.h"
#include "game/gameplay/events/MessageHP.h"
#include "game/state/GameState.h"

namespace game {

class BossInvisibleManController : public Boss {
public:
    engine::Handle<engine::GameObject> meshBoss;   // the visible body
    std::shared_ptr<const engine::Prefab> prStep;  // one footprint
    float moveX = 2.0f;
    float moveZ = 2.0f;
    glm::vec3 tempPos{0.0f};  // where the last footprint was left
    float speedMove = 10.0f;
    float distanceStep = 2.0f;
    float tempRotteStep = 1.0f;  // mirror sign of the next footprint
    float ofsetZ_position = 25.0f;
    int tempTackDame = 0;  // hits taken; kept when re-enabled
    engine::Handle<engine::GameObject> tempStep;
    glm::vec3 tempTarget{0.0f};
    // The attack point it is about to strike, and the glasses whose pick-up starts the finish.
    engine::Handle<engine::GameObject> posAttack;
    engine::Handle<engine::GameObject> tempSouceWeapon;
    MessageHP messageHP;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Move(engine::GameObject* follow) override;
    std::string typeName() const override { return "BossInvisibleManController"; }

private:
    void LeaveFootprint();
    void ShowBody(bool show);
    void HandleBossAttack(const EventParam& param);
    void HandleHidePointAttack(const EventParam& param);
    void HandleTriggerShowDanger(const EventParam& param);
    void HandleItemPickUp(const EventParam& param);
    void HandleAttackBoss(const EventParam& param);
    void OnGameStateChanged(GameState current, GameState last, const StateData& data);
};

}  // namespace game
