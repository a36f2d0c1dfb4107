#pragma once
// Dying by animation: one of the death variants, the body turning towards `forward`. Deaths
// are shown by the ragdoll today; this state is kept complete for models without one.
#include <glm/glm.hpp>

#include "game/gameplay/units/CharacterFinitState.h"

namespace game {

class DeathFiniteState : public CharacterFinitState {
public:
    int deathParam;      // "Death"
    int deathTypeParam;  // "Front Twist Flip": the variant number
    glm::vec3 forward;
    int deathType = -1;  // -1: none chosen

    DeathFiniteState(Character* character, FiniteStateMachine* fsm, const glm::vec3& forward);
    DeathFiniteState(Character* character, FiniteStateMachine* fsm, const glm::vec3& forward, int death);

    void Enter(const FiniteStateData& data) override;
    void DoUpdate() override;
    void Exit() override;
};

}  // namespace game
