#pragma once
// Every gameplay event identifier. The numbers are fixed; the gaps are intended.
#include <cstdint>

namespace game {

enum class EventID : std::int32_t {
    None = 0,
    OnFSMStateEnter = 1,
    OnFSMStateUpdate = 2,
    OnFSMStateExit = 3,
    OnAnimatorTrigger = 4,
    OnAttack = 5,
    OnDeath = 6,
    OnInit = 7,
    OnAttackInRange = 8,
    OnAttackOutRange = 9,
    OnItemPickUp = 10,
    OnFire = 11,
    OnInteractEnemy = 12,
    OnInteractBlock = 13,
    OnJumpBlock = 14,
    OnTakeDamage = 15,
    OnTrapNote = 16,
    OnBoostActive = 17,
    OnBoostDeactive = 18,
    OnBoostUpdate = 19,
    OnMove = 20,
    OnEnemyDamageInRange = 200,
    OnEnemyDamageOutRange = 201,
    OnEnemyChaseInRange = 202,
    OnEnemyChaseOutRange = 203,
    OnEnemyScanInRange = 206,
    OnBossDealth = 207,
    OnBoostSpeed = 300,
    OnBoostShield = 301,
    OnStartActionBoss = 500,
    OnBossAttack = 501,
    OnAttackBoss = 502,
    OnUpdatePosMoveBoss = 503,
    OnTriggerNoWeapon = 504,
    OnTriggerShowDanger = 505,
    OnHidePointAttack = 506,
    OnStartAttackDame = 507,
    OnEndAttackDame = 508,
    OnSlideDetected = 509,
    OnHideLaser = 510,
    OnVisibleBoss2 = 511,
    OnInActiveUIKillBoss = 512,
    OnCountDownKillBoss = 513,
    OnUpDateHpBoss = 514,
    OnShowFxImpact = 515,
    OnAutoWin = 516,
    OnZoomCam = 517,
    OnShowFxHammer = 518,
    OnUISkinBuy = 1000,
    OnUIWeaponBuy = 1001,
};

// The identifier's name ("OnDeath"), or its number for a value outside the table.
const char* ToString(EventID id);

// Listener tiers: early ones are called first, late ones last.
enum class DispatcherType : std::int32_t { Early = 0, Normal = 1, Late = 2 };

}  // namespace game
