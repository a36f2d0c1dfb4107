/*
 * Gathers the registration calls of the game's subsystems behind one function, so the code that
 * starts the game need not know the separate lists.
 */
#include "game/core/GameContentTypes.h"

#include "game/audio/AudioTypes.h"
#include "game/core/FlowTypes.h"
#include "game/data/DataTypes.h"
#include "game/gameplay/bosses/BossFinishTypes.h"
#include "game/gameplay/bosses/BossTypes.h"
#include "game/gameplay/crowd/CrowdTypes.h"
#include "game/gameplay/enemies/EnemyTypes.h"
#include "game/gameplay/level/LevelTypes.h"
#include "game/gameplay/units/UnitTypes.h"
#include "game/localization/LocalizationTypes.h"
#include "game/ui/framework/FrameworkTypes.h"
#include "game/ui/framework/WidgetTypes.h"
#include "game/ui/screens/ScreenTypes.h"
#include "game/util/UtilTypes.h"

namespace game {

// A new subsystem needs its include above and its call here. Forgetting the call still compiles,
// and the gap may show only when content names a type that the linker has dropped.
void RegisterGameContentTypes() {
    RegisterDataTypes();
    RegisterAudioTypes();
    RegisterLocalizationTypes();
    RegisterWidgetTypes();
    RegisterFrameworkTypes();
    RegisterFlowTypes();
    RegisterScreenTypes();
    RegisterUnitTypes();
    RegisterCrowdTypes();
    RegisterEnemyTypes();
    RegisterBossTypes();
    RegisterBossFinishTypes();
    RegisterLevelTypes();
    RegisterUtilTypes();
}

}  // namespace game
