/*
 * Looks up the camera mover when the game becomes Ready and, on a zoom event, detaches it from its
 * constraint and tweens it to the event's target. Ready has to come first, since the zoom handler
 * throws while the handle is empty.
 */
#include "game/gameplay/crowd/CameraManager.h"

#include <stdexcept>

#include "engine/content/Registry.h"
#include "engine/tween/TransformTweens.h"
#include "game/gameplay/crowd/PositionConstraint.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(CameraManager);

void CameraManager::OnEnable() {
    RegisterListener(EventID::OnZoomCam, engine::Bind<&CameraManager::HandleZoomCam>(this));
    GameStateManager::OnStateChanged.Add(engine::Bind<&CameraManager::OnGameStateChanged>(this));
}

void CameraManager::OnDisable() {
    RemoveListener(EventID::OnZoomCam, engine::Bind<&CameraManager::HandleZoomCam>(this));
    GameStateManager::OnStateChanged.Remove(engine::Bind<&CameraManager::OnGameStateChanged>(this));
}

void CameraManager::OnGameStateChanged(GameState current, GameState, const StateData&) {
    if (current != GameState::Ready) return;
    engine::GameObject* mover = engine::GameObject::Find(kMoverName);
    // A stage without a mover clears the handle, so a later zoom throws rather than using a mover
    // found earlier.
    tfCamera = mover ? mover->transform() : nullptr;
}

void CameraManager::HandleZoomCam(const EventParam& param) {
    engine::Transform* cam = tfCamera.get();
    // The stage scene must give the camera a mover with a constraint; without them the zoom
    // is a content fault, reported as one.
    if (!cam) throw std::logic_error("[CameraManager] OnZoomCam before a CameraMover was found");
    auto* constraint = cam->GetComponent<PositionConstraint>();
    if (!constraint) throw std::logic_error("[CameraManager] the CameraMover has no PositionConstraint");
    engine::GameObject* target = param.gameObject();
    if (!target) throw std::logic_error("[CameraManager] OnZoomCam without a target");

    // Off before the glide starts, or the constraint would keep pulling the mover back to what it
    // follows.
    constraint->enabled(false);
    const glm::vec3 at = target->transform()->position();
    // The target is sampled once, so its later movement does not bend the glide. A target at (3,
    // 2, 80) sends the mover to (0, 2, 80), while the rotation below snaps at once.
    engine::MoveTo(*cam, glm::vec3(0.0f, at.y, at.z), kGlideSeconds);
    cam->eulerAngles(glm::vec3(0.0f));
}

}  // namespace game
