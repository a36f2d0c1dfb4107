#include "game/gameplay/enemies/EnemyController.h"

#include "engine/anim/Animator.h"
#include "engine/content/Registry.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace game {

THRONG_COMPONENT(EnemyController, base<Character>());

namespace {
glm::vec3 FlatOffset(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 d = to - from;
    d.y = 0.0f;
    return d;
}
}  // namespace

EnemyController::EnemyController() : speedZParam(engine::Animator::StringToHash("SpeedZ")) {}

// A unit from the pool comes back alive, without a target and standing.
void EnemyController::OnEnable() {
    Character::OnEnable();
    Init();
}

void EnemyController::OnDisable() { Character::OnDisable(); }

void EnemyController::FaceTowards(const glm::vec3& destination) {
    const glm::vec3 d = FlatOffset(tf()->position(), destination);
    const float len = glm::length(d);
    if (len > 1e-5f) tf()->forward(d / len);
}

void EnemyController::Move(const glm::vec3& destination) {
    // Only the base's stop of the horizontal motion: our own StopMove would drop the run blend
    // every frame of the chase.
    Character::StopMove();
    const float len = glm::length(FlatOffset(tf()->position(), destination));
    if (len <= 1.0f) return;  // close enough: no new way, no turn
    engine::NavMeshAgent* a = Agent();
    if (a) a->SetDestination(destination);
    FaceTowards(destination);
    const float remaining = a ? a->remainingDistance() : len;
    SetAnimationFloat(speedZParam, glm::clamp(remaining - FiniteState::STOPPING_DISTANCE, 0.0f, 1.0f), false);
}

void EnemyController::StopMove() {
    Character::StopMove();
    SetAnimationFloat(speedZParam, 0.0f, true);
    engine::Tween::Kill(tf());
}

void EnemyController::GoToPoint(const glm::vec3& destination) {
    FaceTowards(destination);
    engine::MoveTo(*tf(), destination, 1.0f).OnComplete([this] { StopMove(); });
    SetAnimationFloat(speedZParam, 1.0f, true);
}

}  // namespace game
