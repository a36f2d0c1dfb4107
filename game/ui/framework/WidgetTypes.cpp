/*
 * Refers to each small widget type so that scene content can name it.
 */
#include "game/ui/framework/WidgetTypes.h"

#include "engine/content/Registry.h"

namespace game {

void RegisterWidgetTypes() {
    THRONG_USE(ContentSizeHelper);
    THRONG_USE(UISlider);
    THRONG_USE(UIStageBtn);
    THRONG_USE(UIToggle);
    THRONG_USE(UIVibrate);
}

}  // namespace game
