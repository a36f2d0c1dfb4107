#include "game/ui/framework/UIVibrate.h"

#include "engine/content/Registry.h"
#include "engine/render/Device.h"

namespace game {

THRONG_COMPONENT(UIVibrate, base<UIToggle>());

void UIVibrate::Vibrate() {
    UIToggle* t = UIToggle::instance.get();
    if (t && t->isOn()) engine::Device::Vibrate();
}

void UIVibrate::OnToggleChanged(bool value) {
    if (value) engine::Device::Vibrate();
}

}  // namespace game
