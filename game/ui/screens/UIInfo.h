#pragma once
// The stage strip: the stage number and a progress bar that follows the crowd along the road,
// runs to full when the end of the road is reached, and wishes the player luck at the start.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/gameplay/events/EventParam.h"
#include "game/state/GameState.h"

namespace game {

class UIInfo : public engine::Component {
public:
    // ---- Designer fields.
    engine::Handle<engine::Text> stageTxt;
    engine::Handle<engine::Slider> processSld;  // 0..1

    void Awake() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "UIInfo"; }

private:
    void HandleStateChanged(GameState current, GameState last, const StateData& data);
    void HandleMove(const EventParam& param);

    bool listening_ = false;
};

}  // namespace game
