#include "game/core/GameContentTypes.h"

#include "game/audio/AudioTypes.h"
#include "game/data/DataTypes.h"
#include "game/ui/framework/WidgetTypes.h"

namespace game {

void RegisterGameContentTypes() {
    RegisterDataTypes();
    RegisterAudioTypes();
    RegisterWidgetTypes();
}

}  // namespace game
