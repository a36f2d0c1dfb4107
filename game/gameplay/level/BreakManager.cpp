/*
 * Carries a break from the death event to the hiding of the last piece. Awake caches the BreakObj
 * children, HandleDeath picks out the one death that matters, and Break clears what ran before and
 * starts DOBreak, which throws the pieces in the order of breakObjs and later hides them through
 * BreakObj::Reset. A piece whose handle has gone empty is skipped and the sequence goes on.
 */
#include "game/gameplay/level/BreakManager.h"

#include "engine/content/Registry.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"

namespace game {

THRONG_COMPONENT(BreakManager, field("parent", &BreakManager::parent),
                 field("extraPosForce", &BreakManager::extraPosForce),
                 field("rigidbodyMass", &BreakManager::rigidbodyMass), field("gfx", &BreakManager::gfx));

namespace {
constexpr float kAutoHide = 5.0f;
constexpr float kExplosionForce = 5.0f;
constexpr float kExplosionRadius = 2.5f;
}  // namespace

void BreakManager::Awake() {
    breakObjs.clear();
    for (BreakObj* piece : gameObject()->GetComponentsInChildren<BreakObj>()) breakObjs.emplace_back(piece);
}

void BreakManager::OnEnable() {
    RegisterListener(EventID::OnDeath, engine::Bind<&BreakManager::HandleDeath>(this));
}

void BreakManager::OnDisable() {
    RemoveListener(EventID::OnDeath, engine::Bind<&BreakManager::HandleDeath>(this));
}

void BreakManager::HandleDeath(const EventParam& param) {
    engine::GameObject* watched = parent.get();
    if (!watched || param.As<MessageAttack>().victim.get() != watched) return;
    // The pieces were cut in the model's frame: face the way the model stands.
    if (watched->transform()->childCount() > 0)
        transform()->rotation(watched->transform()->GetChild(0)->rotation());
    Break(transform()->position(), -1, kAutoHide, kExplosionForce, kExplosionRadius, true);
}

void BreakManager::Break(glm::vec3 position, int number, float autoHide, float explosionForce,
                         float explosionRadius, bool useGravity) {
    // Must come first: a DOBreak still running from an earlier call would go on throwing pieces,
    // or hide them in the middle of the new break.
    StopAllRoutines();
    // Clears isBreaking on the pieces, without which AddExplosionForce would ignore those thrown
    // last time. It also shows the model again, so the model can only be hidden after it.
    Reset(true);
    if (engine::GameObject* model = gfx.get()) model->SetActive(false);
    StartRoutine(
        DOBreak(position, number, autoHide, explosionForce, explosionRadius, useGravity, rigidbodyMass));
}

void BreakManager::Reset(bool active) {
    for (auto& h : breakObjs)
        if (BreakObj* piece = h.get()) piece->Reset(active);
    if (engine::GameObject* model = gfx.get()) model->SetActive(true);
}

engine::Routine BreakManager::DOBreak(glm::vec3 position, int number, float autoHide, float explosionForce,
                                      float explosionRadius, bool useGravity, float mass) {
    if (breakObjs.empty()) co_return;
    // One piece a frame spreads the physics and activation cost.
    for (int i = 0; i < static_cast<int>(breakObjs.size()); ++i) {
        BreakObj* piece = breakObjs[i].get();
        if (!piece) continue;
        piece->gameObject()->SetActive(true);
        // Zero or less throws all the pieces; with number 3 and 8 pieces, indices 0 to 2 fly and 3
        // to 7 are put back at rest.
        if (number <= 0 || i < number) {
            // With the default extraPosForce the centre lies 0.25 to 0.275 below position, which
            // tilts the push upward.
            const glm::vec3 centre = position + extraPosForce * engine::Random::Range(1.0f, 1.1f);
            engine::RoutineHandle thrown = piece->StartRoutine(
                piece->AddExplosionForce(centre, explosionForce, explosionRadius, mass, useGravity));
            co_await thrown;
        } else {
            piece->Reset(true);  // beyond `number` a piece stays standing
        }
    }
    // The wait starts after the last throw, and hiding follows the same order at one piece a
    // frame, so the pieces stay in view for about equally long.
    co_await engine::WaitForSeconds(autoHide);
    for (auto& h : breakObjs) {
        if (BreakObj* piece = h.get()) piece->Reset(false);
        co_await engine::WaitForEndOfFrame{};
    }
}

}  // namespace game
