#pragma once
// Every gameplay event identifier. The numbers are fixed; the gaps are intended.
#include <cstdint>

#include "engine/core/EnumList.h"

namespace game {

// The name of each identifier is the one written here; traces and tests read it.
#define THRONG_EVENT_IDS(X)       \
    X(None, 0)                    \
    X(OnFSMStateEnter, 1)         \
    X(OnFSMStateUpdate, 2)        \
    X(OnFSMStateExit, 3)          \
    X(OnAnimatorTrigger, 4)       \
    X(OnAttack, 5)                \
    X(OnDeath, 6)                 \
    X(OnInit, 7)                  \
    X(OnAttackInRange, 8)         \
    X(OnAttackOutRange, 9)        \
    X(OnItemPickUp, 10)           \
    X(OnFire, 11)                 \
    X(OnInteractEnemy, 12)        \
    X(OnInteractBlock, 13)        \
    X(OnJumpBlock, 14)            \
    X(OnTakeDamage, 15)           \
    X(OnTrapNote, 16)             \
    X(OnBoostActive, 17)          \
    X(OnBoostDeactive, 18)        \
    X(OnBoostUpdate, 19)          \
    X(OnMove, 20)                 \
    X(OnEnemyDamageInRange, 200)  \
    X(OnEnemyDamageOutRange, 201) \
    X(OnEnemyChaseInRange, 202)   \
    X(OnEnemyChaseOutRange, 203)  \
    X(OnEnemyScanInRange, 206)    \
    X(OnBossDealth, 207)          \
    X(OnBoostSpeed, 300)          \
    X(OnBoostShield, 301)         \
    X(OnStartActionBoss, 500)     \
    X(OnBossAttack, 501)          \
    X(OnAttackBoss, 502)          \
    X(OnUpdatePosMoveBoss, 503)   \
    X(OnTriggerNoWeapon, 504)     \
    X(OnTriggerShowDanger, 505)   \
    X(OnHidePointAttack, 506)     \
    X(OnStartAttackDame, 507)     \
    X(OnEndAttackDame, 508)       \
    X(OnSlideDetected, 509)       \
    X(OnHideLaser, 510)           \
    X(OnVisibleBoss2, 511)        \
    X(OnInActiveUIKillBoss, 512)  \
    X(OnCountDownKillBoss, 513)   \
    X(OnUpDateHpBoss, 514)        \
    X(OnShowFxImpact, 515)        \
    X(OnAutoWin, 516)             \
    X(OnZoomCam, 517)             \
    X(OnShowFxHammer, 518)        \
    X(OnUISkinBuy, 1000)          \
    X(OnUIWeaponBuy, 1001)

enum class EventID : std::int32_t { THRONG_EVENT_IDS(THRONG_ENUM_MEMBER) };

// The identifier's name ("OnDeath"), or "Unknown" for a number outside the list.
const char* ToString(EventID id);

// Listener tiers: early ones are called first, late ones last.
enum class DispatcherType : std::int32_t { Early = 0, Normal = 1, Late = 2 };

}  // namespace game
