// The names of the game's enums as traces and content spell them: a trace reader or a stage file
// written against these names must keep reading the same values.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/content/FieldTypes.h"
#include "engine/content/Registry.h"
#include "game/core/GameContentTypes.h"
#include "game/gameplay/events/EventID.h"
#include "game/state/GameState.h"
#include "game/state/InteractType.h"

namespace {

template <class E>
struct Named {
    E value;
    const char* name;
    std::int32_t number;
};

template <class E>
void ExpectNames(const std::vector<Named<E>>& table) {
    for (const auto& c : table) {
        EXPECT_STREQ(game::ToString(c.value), c.name);
        EXPECT_EQ(static_cast<std::int32_t>(c.value), c.number) << c.name;
    }
}

TEST(EnumNames, EventIdentifiersKeepTheirTraceNamesAndNumbers) {
    using E = game::EventID;
    ExpectNames<E>({
        {E::None, "None", 0},
        {E::OnFSMStateEnter, "OnFSMStateEnter", 1},
        {E::OnFSMStateUpdate, "OnFSMStateUpdate", 2},
        {E::OnFSMStateExit, "OnFSMStateExit", 3},
        {E::OnAnimatorTrigger, "OnAnimatorTrigger", 4},
        {E::OnAttack, "OnAttack", 5},
        {E::OnDeath, "OnDeath", 6},
        {E::OnInit, "OnInit", 7},
        {E::OnAttackInRange, "OnAttackInRange", 8},
        {E::OnAttackOutRange, "OnAttackOutRange", 9},
        {E::OnItemPickUp, "OnItemPickUp", 10},
        {E::OnFire, "OnFire", 11},
        {E::OnInteractEnemy, "OnInteractEnemy", 12},
        {E::OnInteractBlock, "OnInteractBlock", 13},
        {E::OnJumpBlock, "OnJumpBlock", 14},
        {E::OnTakeDamage, "OnTakeDamage", 15},
        {E::OnTrapNote, "OnTrapNote", 16},
        {E::OnBoostActive, "OnBoostActive", 17},
        {E::OnBoostDeactive, "OnBoostDeactive", 18},
        {E::OnBoostUpdate, "OnBoostUpdate", 19},
        {E::OnMove, "OnMove", 20},
        {E::OnEnemyDamageInRange, "OnEnemyDamageInRange", 200},
        {E::OnEnemyDamageOutRange, "OnEnemyDamageOutRange", 201},
        {E::OnEnemyChaseInRange, "OnEnemyChaseInRange", 202},
        {E::OnEnemyChaseOutRange, "OnEnemyChaseOutRange", 203},
        {E::OnEnemyScanInRange, "OnEnemyScanInRange", 206},
        {E::OnBossDealth, "OnBossDealth", 207},
        {E::OnBoostSpeed, "OnBoostSpeed", 300},
        {E::OnBoostShield, "OnBoostShield", 301},
        {E::OnStartActionBoss, "OnStartActionBoss", 500},
        {E::OnBossAttack, "OnBossAttack", 501},
        {E::OnAttackBoss, "OnAttackBoss", 502},
        {E::OnUpdatePosMoveBoss, "OnUpdatePosMoveBoss", 503},
        {E::OnTriggerNoWeapon, "OnTriggerNoWeapon", 504},
        {E::OnTriggerShowDanger, "OnTriggerShowDanger", 505},
        {E::OnHidePointAttack, "OnHidePointAttack", 506},
        {E::OnStartAttackDame, "OnStartAttackDame", 507},
        {E::OnEndAttackDame, "OnEndAttackDame", 508},
        {E::OnSlideDetected, "OnSlideDetected", 509},
        {E::OnHideLaser, "OnHideLaser", 510},
        {E::OnVisibleBoss2, "OnVisibleBoss2", 511},
        {E::OnInActiveUIKillBoss, "OnInActiveUIKillBoss", 512},
        {E::OnCountDownKillBoss, "OnCountDownKillBoss", 513},
        {E::OnUpDateHpBoss, "OnUpDateHpBoss", 514},
        {E::OnShowFxImpact, "OnShowFxImpact", 515},
        {E::OnAutoWin, "OnAutoWin", 516},
        {E::OnZoomCam, "OnZoomCam", 517},
        {E::OnShowFxHammer, "OnShowFxHammer", 518},
        {E::OnUISkinBuy, "OnUISkinBuy", 1000},
        {E::OnUIWeaponBuy, "OnUIWeaponBuy", 1001},
    });
}

TEST(EnumNames, GameStatesKeepTheirTraceNamesAndNumbers) {
    using S = game::GameState;
    ExpectNames<S>({
        {S::None, "None", 0},
        {S::LoadMain, "LoadMain", 1},
        {S::Idle, "Idle", 2},
        {S::LoadGame, "LoadGame", 3},
        {S::Init, "Init", 4},
        {S::Ready, "Ready", 5},
        {S::Play, "Play", 6},
        {S::Pause, "Pause", 7},
        {S::RebornContinue, "RebornContinue", 8},
        {S::RebornCheckPoint, "RebornCheckPoint", 9},
        {S::WaitGameOver, "WaitGameOver", 10},
        {S::WaitReborn, "WaitReborn", 11},
        {S::GameOver, "GameOver", 12},
        {S::WaitComplete, "WaitComplete", 13},
        {S::Complete, "Complete", 14},
        {S::Restart, "Restart", 15},
        {S::Next, "Next", 16},
        {S::Tutorial, "Tutorial", 17},
        {S::InShop, "InShop", 18},
        {S::Chatting, "Chatting", 19},
        {S::Voting, "Voting", 20},
        {S::Finishing, "Finishing", 21},
    });
}

const std::vector<Named<game::InteractType>>& InteractTypes() {
    using T = game::InteractType;
    static const std::vector<Named<T>> table = {
        {T::Ally, "Ally", 0},
        {T::Baseball_bat, "Baseball_bat", 1},
        {T::Glass, "Glass", 2},
        {T::Hammer, "Hammer", 3},
        {T::Glasses, "Glasses", 4},
        {T::Shield, "Shield", 5},
        {T::FinishGame, "FinishGame", 6},
        {T::FinishBoss, "FinishBoss", 7},
        {T::FinishBossDeath, "FinishBossDeath", 8},
        {T::FinishBossComplete, "FinishBossComplete", 9},
        {T::FinishBossNoWeapon, "FinishBossNoWeapon", 10},
    };
    return table;
}

TEST(EnumNames, PickUpKindsKeepTheirNamesInTheTraceAndInContent) {
    ExpectNames(InteractTypes());
    // Content names a pick-up's kind by the same words, through the game's own registration.
    game::RegisterGameContentTypes();
    const engine::EnumInfo* info = engine::ComponentRegistry::FindEnum(typeid(game::InteractType));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "InteractType");
    ASSERT_EQ(info->values.size(), InteractTypes().size());
    for (const auto& c : InteractTypes()) {
        std::int64_t value = -1;
        EXPECT_TRUE(engine::EnumFromName(*info, c.name, value)) << c.name;
        EXPECT_EQ(value, c.number) << c.name;
    }
}

TEST(EnumNames, ANumberOutsideTheListReadsAsUnknown) {
    EXPECT_STREQ(game::ToString(static_cast<game::EventID>(21)), "Unknown");
    EXPECT_STREQ(game::ToString(static_cast<game::GameState>(-1)), "Unknown");
    EXPECT_STREQ(game::ToString(static_cast<game::InteractType>(11)), "Unknown");
}

}  // namespace
