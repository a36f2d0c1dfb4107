#pragma once
// The path-walking boss, built as a character: a guide point walks its path while the player
// drags, and the boss glides after it; each strike zone makes it attack for 2.5 seconds. At the
// finish the boss manager wears it down like any other boss, so it also carries what the
// manager asks of a boss: a camera target, its blows and its fall.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/gameplay/events/EventParam.h"
#include "game/gameplay/units/Character.h"

namespace game {

class BossBehavior : public Character {
public:
    static constexpr float kAttackTime = 2.5f;
    static constexpr float kGuideSpeed = 12.0f;  // how fast the guide point walks the path

    engine::Handle<engine::Transform> agentTarget;                  // the guide point it follows
    std::vector<engine::Handle<engine::Transform>> movementPoints;  // the path, in order
    int currentMovementIndex = 0;                                   // the next path point
    std::shared_ptr<FiniteState> atkState;
    std::shared_ptr<FiniteState> moveState;             // made when the component is created
    engine::Handle<engine::Transform> tfCamFinishBoss;  // what the camera closes in on at the finish
    int countTackeDamage = 7;                           // the health bar's maximum

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Init() override;

    // The fight is won: it falls, once, and the crowd is told (OnBossDealth).
    void Dealth();

    std::string typeName() const override { return "BossBehavior"; }

private:
    void HandleBossAttack(const EventParam& param);
    int dealthParam_ = 0;
};

}  // namespace game
