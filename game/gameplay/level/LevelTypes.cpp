/*
 * Names the level components in one function, so that the linker keeps the object files in which
 * they register themselves for content. Each component's registration sits in its own source file,
 * and a linker may drop a library file that nothing refers to. The list for the InteractType enum
 * is registered here too.
 */
#include "game/gameplay/level/LevelTypes.h"

#include "engine/content/Registry.h"
#include "game/gameplay/bosses/SlicerManager.h"
#include "game/gameplay/level/AgentPointSpread.h"
#include "game/gameplay/level/AutoRecycleObject.h"
#include "game/gameplay/level/BreakManager.h"
#include "game/gameplay/level/BreakObj.h"
#include "game/gameplay/level/DisbleOnTriggerBoost.h"
#include "game/gameplay/level/EffectManager.h"
#include "game/gameplay/level/EfxMoney.h"
#include "game/gameplay/level/InteractAlly.h"
#include "game/gameplay/level/InteractBoost.h"
#include "game/gameplay/level/InteractFinish.h"
#include "game/gameplay/level/InteractJump.h"
#include "game/gameplay/level/InteractWeapon.h"
#include "game/gameplay/level/ParticleSystemAutoRecycle.h"
#include "game/gameplay/level/TextMeshEffectManager.h"
#include "game/gameplay/level/TrapController.h"
#include "game/gameplay/level/TrapDoRotate.h"
#include "game/gameplay/level/TrapJump.h"
#include "game/gameplay/level/TrapMove.h"
#include "game/gameplay/level/TrapNote.h"
#include "game/gameplay/level/TrapRotate.h"
#include "game/gameplay/level/TrapScale.h"
#include "game/gameplay/level/TriggerCoin.h"
#include "game/gameplay/level/TriggerComplete.h"
#include "game/state/InteractType.h"

namespace game {

// InteractWeapon exposes a field of this enum, so content needs the enum's values as well as the
// component.
THRONG_ENUM_LIST(InteractType, THRONG_INTERACT_TYPES);

// The order of the lines carries no data from one to the next. A new level component needs its
// header included above and a line here; otherwise its registration may be missing from the linked
// game, although its source compiles without complaint.
void RegisterLevelTypes() {
    THRONG_USE(InteractType);
    THRONG_USE(InteractAlly);
    THRONG_USE(InteractWeapon);
    THRONG_USE(InteractBoost);
    THRONG_USE(InteractJump);
    THRONG_USE(DisbleOnTriggerBoost);
    THRONG_USE(TriggerCoin);
    THRONG_USE(InteractFinish);
    THRONG_USE(SlicerManager);
    THRONG_USE(TriggerComplete);
    THRONG_USE(AgentPointSpread);
    THRONG_USE(TrapController);
    THRONG_USE(TrapMove);
    THRONG_USE(TrapScale);
    THRONG_USE(TrapDoRotate);
    THRONG_USE(TrapNote);
    THRONG_USE(TrapJump);
    THRONG_USE(TrapRotate);
    THRONG_USE(EffectManager);
    THRONG_USE(EfxMoney);
    THRONG_USE(ParticleSystemAutoRecycle);
    THRONG_USE(AutoRecycleObject);
    THRONG_USE(TextMeshEffectManager);
    THRONG_USE(BreakManager);
    THRONG_USE(BreakObj);
}

}  // namespace game
