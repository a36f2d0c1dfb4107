#pragma once
// Takes the camera off the crowd at the finales: on OnZoomCam the camera mover stops following
// and glides over one second to the road's centre line at the target's height and depth.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/gameplay/events/EventParam.h"
#include "game/state/GameState.h"

namespace game {

class CameraManager : public engine::Component {
public:
    static constexpr const char* kMoverName = "CameraMover";
    static constexpr float kGlideSeconds = 1.0f;

    engine::Handle<engine::Transform> tfCamera;  // looked up again at every Ready

    void OnEnable() override;
    void OnDisable() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "CameraManager"; }

private:
    void HandleZoomCam(const EventParam& param);
    void OnGameStateChanged(GameState current, GameState last, const StateData& data);
};

}  // namespace game
