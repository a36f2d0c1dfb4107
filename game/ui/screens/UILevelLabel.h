#pragma once
// The main screen's "LEVEL N": the player's level, shown again whenever a stage waits on the
// main screen (a win raises the level before the next stage loads) and in the player's language.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "game/state/GameState.h"

namespace game {

class UILevelLabel : public engine::Component {
public:
    engine::Handle<engine::Text> label;  // the text on this object when empty

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool wantsFrameCalls() const override { return false; }

    void Refresh();

private:
    void HandleStateChanged(GameState current, GameState last, const StateData& data);
    void HandleLanguageChanged(const std::string& language);
};

}  // namespace game
