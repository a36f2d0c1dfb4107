#include "game/gameplay/events/EventID.h"

namespace game {

const char* ToString(EventID id) {
    switch (id) {
        case EventID::None: return "None";
        case EventID::OnFSMStateEnter: return "OnFSMStateEnter";
        case EventID::OnFSMStateUpdate: return "OnFSMStateUpdate";
        case EventID::OnFSMStateExit: return "OnFSMStateExit";
        case EventID::OnAnimatorTrigger: return "OnAnimatorTrigger";
        case EventID::OnAttack: return "OnAttack";
        case EventID::OnDeath: return "OnDeath";
        case EventID::OnInit: return "OnInit";
        case EventID::OnAttackInRange: return "OnAttackInRange";
        case EventID::OnAttackOutRange: return "OnAttackOutRange";
        case EventID::OnItemPickUp: return "OnItemPickUp";
        case EventID::OnFire: return "OnFire";
        case EventID::OnInteractEnemy: return "OnInteractEnemy";
        case EventID::OnInteractBlock: return "OnInteractBlock";
        case EventID::OnJumpBlock: return "OnJumpBlock";
        case EventID::OnTakeDamage: return "OnTakeDamage";
        case EventID::OnTrapNote: return "OnTrapNote";
        case EventID::OnBoostActive: return "OnBoostActive";
        case EventID::OnBoostDeactive: return "OnBoostDeactive";
        case EventID::OnBoostUpdate: return "OnBoostUpdate";
        case EventID::OnMove: return "OnMove";
        case EventID::OnEnemyDamageInRange: return "OnEnemyDamageInRange";
        case EventID::OnEnemyDamageOutRange: return "OnEnemyDamageOutRange";
        case EventID::OnEnemyChaseInRange: return "OnEnemyChaseInRange";
        case EventID::OnEnemyChaseOutRange: return "OnEnemyChaseOutRange";
        case EventID::OnEnemyScanInRange: return "OnEnemyScanInRange";
        case EventID::OnBossDealth: return "OnBossDealth";
        case EventID::OnBoostSpeed: return "OnBoostSpeed";
        case EventID::OnBoostShield: return "OnBoostShield";
        case EventID::OnStartActionBoss: return "OnStartActionBoss";
        case EventID::OnBossAttack: return "OnBossAttack";
        case EventID::OnAttackBoss: return "OnAttackBoss";
        case EventID::OnUpdatePosMoveBoss: return "OnUpdatePosMoveBoss";
        case EventID::OnTriggerNoWeapon: return "OnTriggerNoWeapon";
        case EventID::OnTriggerShowDanger: return "OnTriggerShowDanger";
        case EventID::OnHidePointAttack: return "OnHidePointAttack";
        case EventID::OnStartAttackDame: return "OnStartAttackDame";
        case EventID::OnEndAttackDame: return "OnEndAttackDame";
        case EventID::OnSlideDetected: return "OnSlideDetected";
        case EventID::OnHideLaser: return "OnHideLaser";
        case EventID::OnVisibleBoss2: return "OnVisibleBoss2";
        case EventID::OnInActiveUIKillBoss: return "OnInActiveUIKillBoss";
        case EventID::OnCountDownKillBoss: return "OnCountDownKillBoss";
        case EventID::OnUpDateHpBoss: return "OnUpDateHpBoss";
        case EventID::OnShowFxImpact: return "OnShowFxImpact";
        case EventID::OnAutoWin: return "OnAutoWin";
        case EventID::OnZoomCam: return "OnZoomCam";
        case EventID::OnShowFxHammer: return "OnShowFxHammer";
        case EventID::OnUISkinBuy: return "OnUISkinBuy";
        case EventID::OnUIWeaponBuy: return "OnUIWeaponBuy";
    }
    return "Unknown";
}

}  // namespace game
