#pragma once
// The vibration switch, and the game's one way to buzz the device: Vibrate() buzzes only while
// the switch is on. Turning the switch on buzzes once, so the player feels what they chose.
#include "game/ui/framework/UIToggle.h"

namespace game {

class UIVibrate : public UIToggle {
public:
    static void Vibrate();

protected:
    void OnToggleChanged(bool value) override;
};

}  // namespace game
