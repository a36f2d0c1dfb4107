/*
 * Buzzes the device on request while the last UIToggle to wake is on, and whenever this switch
 * turns on.
 */
#include "game/ui/framework/UIVibrate.h"

#include "engine/content/Registry.h"
#include "engine/services/DeviceInfo.h"

namespace game {

THRONG_COMPONENT(UIVibrate, base<UIToggle>());

void UIVibrate::Vibrate() {
    UIToggle* t = UIToggle::instance.get();
    if (t && t->isOn()) engine::DeviceInfo::Vibrate();
}

void UIVibrate::OnToggleChanged(bool value) {
    if (value) engine::DeviceInfo::Vibrate();
}

}  // namespace game
