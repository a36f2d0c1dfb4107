// The names of the game's enums as traces and content spell them: a trace reader or a stage file
// written against these names must keep reading the same values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/content/FieldTypes.h"
#include "engine/content/Registry.h"
#include "game/core/GameContentTypes.h"
#include "game/data/AssetJsonReader.h"
#include "game/data/FileStatus.h"
#include "game/data/RebornBy.h"
#include "game/data/RebornType.h"
#include "game/data/UnlockType.h"
#include "game/gameplay/events/EventID.h"
#include "game/state/GameState.h"
#include "game/state/InteractType.h"
#include "game/ui/framework/UIAnimStatus.h"
#include "game/ui/framework/UIAnimation.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIToast.h"

namespace {

// One row of a table: the enumerator, its spelling and its number written out by hand. The number
// stands beside the value so that reordering the enum fails a test even when the names still
// match.
template <class E>
struct Named {
    E value;
    const char* name;
    std::int32_t number;
};

// Checks the rows of the table and nothing else, through the ToString overload that fits E.
// ExpectNamesOf below takes the name function as an argument and also probes the numbers around
// the table.
template <class E>
void ExpectNames(const std::vector<Named<E>>& table) {
    for (const auto& c : table) {
        EXPECT_STREQ(game::ToString(c.value), c.name);
        // The name is streamed because a bare number mismatch would not tell which row of a long
        // table failed.
        EXPECT_EQ(static_cast<std::int32_t>(c.value), c.number) << c.name;
    }
}

// Each value of the table has its number and its name, and no number near them that the table
// leaves out has one: an enumerator added without a name, or a name without a value, shows.
template <class E>
void ExpectNamesOf(const char* (*name)(E), const std::vector<Named<E>>& table, const char* fallback) {
    // Both bounds start at 0, so zero is probed whatever numbers the table holds.
    std::int32_t low = 0, high = 0;
    for (const auto& c : table) {
        EXPECT_STREQ(name(c.value), c.name);
        EXPECT_EQ(static_cast<std::int32_t>(c.value), c.number) << c.name;
        low = std::min(low, c.number);
        high = std::max(high, c.number);
    }
    // The margin of eight on both sides catches an enumerator put just before or after the listed
    // ones. Gaps inside the table are walked too: a table from 0 to 9999 is probed from -8 to
    // 10007, and a number in between that has no row must have no name.
    for (std::int32_t n = low - 8; n <= high + 8; ++n) {
        bool listed = false;
        for (const auto& c : table) listed = listed || c.number == n;
        if (listed) continue;
        // The cast makes a value that no row lists, so the name function must give its answer for
        // unknown numbers here instead of a name.
        const char* got = name(static_cast<E>(n));
        // A null fallback means the name function reports an unknown number by returning null;
        // otherwise it must return exactly the fallback text.
        if (fallback) {
            EXPECT_STREQ(got, fallback) << "number " << n;
        } else {
            // The text of got is streamed only when this check fails, and by then it is known not
            // to be null.
            EXPECT_EQ(got, nullptr) << "number " << n << " reads as " << got;
        }
    }
}

// A scene file names a value by the same words the game prints, through the game's own registration.
template <class E>
void ExpectContentReads(const char* enumName, const std::vector<Named<E>>& table) {
    // The lookup below finds only registered enums, so registration comes first. It runs again
    // with every use of this helper in the same process, so it has to tolerate being repeated.
    game::RegisterGameContentTypes();
    const engine::EnumInfo* info = engine::ComponentRegistry::FindEnum(typeid(E));
    // The assertion leaves this helper before info is dereferenced. The calling test still goes on
    // to its next table.
    ASSERT_NE(info, nullptr) << enumName;
    EXPECT_EQ(info->name, enumName);
    // The size shows a registered value that the table lacks, while the loop below shows a row
    // that the registry lacks. Neither check is enough alone.
    EXPECT_EQ(info->values.size(), table.size()) << enumName;
    for (const auto& c : table) {
        // No table passed to this helper contains -1, so a lookup that leaves the value untouched
        // fails the number check as well.
        std::int64_t value = -1;
        EXPECT_TRUE(engine::EnumFromName(*info, c.name, value)) << enumName << " " << c.name;
        EXPECT_EQ(value, c.number) << enumName << " " << c.name;
    }
}

// A data asset names a value by its word (or its number) and reads back the same value.
template <class E>
void ExpectAssetReads(const std::vector<Named<E>>& table) {
    for (const auto& c : table) {
        // A new reader for each row keeps the error text of one row out of the next.
        game::AssetJsonReader reader("test.json");
        // E{} is the value numbered 0, so for a row with number 0 the comparison below would hold
        // even if nothing were written. The assertion on the result of Read is what covers that
        // row.
        E out{};
        ASSERT_TRUE(reader.Read(game::AssetJson(c.name), "f", out)) << reader.error();
        EXPECT_EQ(out, c.value) << c.name;
    }
    // An unknown word must be refused, and the message must then offer each word of the table in
    // quotes. Searching with the quotes keeps a word from matching as a part of a longer one.
    game::AssetJsonReader reader("test.json");
    E out{};
    EXPECT_FALSE(reader.Read(game::AssetJson("NoSuchWord"), "f", out));
    for (const auto& c : table)
        EXPECT_NE(reader.error().find(std::string("\"") + c.name + "\""), std::string::npos)
            << "the message offers " << c.name << ": " << reader.error();
}

// The numbers come in blocks with gaps: 20 is followed by 200, 203 by 206, 301 by 500 and 518 by
// 1000. An event that shifts its neighbours fails here. Spelling is compared exactly, so
// OnBossDealth and OnUpDateHpBoss must stay as they are for traces to keep matching.
TEST(EnumNames, EventIdentifiersKeepTheirTraceNamesAndNumbers) {
    using E = game::EventID;
    // The type is given explicitly because E cannot be deduced from a braced list.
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

// The states run from 0 to 21 without a gap, so one inserted in the middle moves the number of
// each state after it and fails those rows. A new state keeps the old numbers only at the end.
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

// The table is shared by the trace check and the content check below, so both hold the enum to the
// same words. It is built on the first call and lives until the program ends, which keeps the
// returned reference valid.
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

// Two separate sources of names are compared with one table: ToString for the trace and the
// registry for content. Renaming a kind in only one of them fails here.
TEST(EnumNames, PickUpKindsKeepTheirNamesInTheTraceAndInContent) {
    ExpectNames(InteractTypes());
    // Content names a pick-up's kind by the same words, through the game's own registration.
    game::RegisterGameContentTypes();
    const engine::EnumInfo* info = engine::ComponentRegistry::FindEnum(typeid(game::InteractType));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "InteractType");
    // A differing count ends the test here, before any row is looked up; ExpectContentReads goes
    // on to the rows in that case.
    ASSERT_EQ(info->values.size(), InteractTypes().size());
    for (const auto& c : InteractTypes()) {
        // The kinds start at 0, so -1 cannot pass for a value that was found.
        std::int64_t value = -1;
        EXPECT_TRUE(engine::EnumFromName(*info, c.name, value)) << c.name;
        EXPECT_EQ(value, c.number) << c.name;
    }
}

// The three numbers cover three ways of being outside: 21 lies in the gap between OnMove at 20 and
// the events from 200, -1 lies below the first state, and 11 is one past the last pick-up kind.
TEST(EnumNames, ANumberOutsideTheListReadsAsUnknown) {
    EXPECT_STREQ(game::ToString(static_cast<game::EventID>(21)), "Unknown");
    EXPECT_STREQ(game::ToString(static_cast<game::GameState>(-1)), "Unknown");
    EXPECT_STREQ(game::ToString(static_cast<game::InteractType>(11)), "Unknown");
}

// The names of the animation types and move positions are checked twice, from the name function
// and from the registry. The navigation kinds are checked only through the registry. The
// registered enum names, such as UIAnimationType, are compared as well and differ from the nested
// C++ names.
TEST(EnumNames, UIAnimationKindsKeepTheNamesScenesWrite) {
    using A = game::UIAnimation;
    using T = A::Type;
    const std::vector<Named<T>> types = {
        {T::None, "None", 0},     {T::SlideIn, "SlideIn", 1}, {T::SlideOut, "SlideOut", 2},
        {T::FadeIn, "FadeIn", 3}, {T::FadeOut, "FadeOut", 4},
    };
    // TypeName is passed as a plain function pointer, which works only while it is a static
    // member.
    ExpectNamesOf(&A::TypeName, types, "Unknown");
    ExpectContentReads("UIAnimationType", types);

    using P = A::MovePosition;
    const std::vector<Named<P>> positions = {
        {P::ParentPosition, "ParentPosition", 0},     {P::LocalPosition, "LocalPosition", 1},
        {P::TopScreenEdge, "TopScreenEdge", 2},       {P::RightScreenEdge, "RightScreenEdge", 3},
        {P::BottomScreenEdge, "BottomScreenEdge", 4}, {P::LeftScreenEdge, "LeftScreenEdge", 5},
    };
    // The positions end at 5, so the numbers from -8 to -1 and from 6 to 13 must read as Unknown.
    ExpectNamesOf(&game::MovePositionName, positions, "Unknown");
    ExpectContentReads("UIAnimationMovePosition", positions);

    using N = A::NavigationType;
    ExpectContentReads<N>("UIAnimationNavigation", {
                                                       {N::None, "None", 0},
                                                       {N::Screen, "Screen", 1},
                                                       {N::Menu, "Menu", 2},
                                                       {N::Popup, "Popup", 3},
                                                       {N::Toast, "Toast", 4},
                                                   });
}

// These enums are checked only through their name functions, with no registry or asset reader
// involved.
TEST(EnumNames, UIStatesKeepTheNamesTheirMessagesPrint) {
    using S = game::UIAnimStatus;
    ExpectNamesOf<S>(&game::UIAnimStatusName,
                     {{S::IsHide, "IsHide", 0},
                      {S::IsAnimationShow, "IsAnimationShow", 1},
                      {S::IsAnimationHide, "IsAnimationHide", 2},
                      {S::IsShow, "IsShow", 3}},
                     "Unknown");
    using T = game::UIToast::ToastType;
    ExpectNamesOf<T>(&game::UIToast::ToastTypeName,
                     {{T::Loading, "Loading", 0},
                      {T::Notification, "Notification", 1},
                      {T::Error, "Error", 2},
                      {T::Unlock, "Unlock", 3}},
                     "Unknown");
    using O = game::UIManager::Orientation;
    // Orientation has an enumerator of its own called Unknown, at 2, spelled like the fallback.
    // The text alone therefore does not tell 2 from a number outside the enum such as 3.
    ExpectNamesOf<O>(
        &game::UIManager::OrientationName,
        {{O::Landscape, "Landscape", 0}, {O::Portrait, "Portrait", 1}, {O::Unknown, "Unknown", 2}},
        "Unknown");
    using D = game::UIManager::DeviceOrientation;
    // Here Unknown is 0, not 2 as in Orientation, so the two enums cannot be converted into each
    // other by number. Portrait is 1 in both.
    ExpectNamesOf<D>(&game::UIManager::DeviceOrientationName,
                     {{D::Unknown, "Unknown", 0},
                      {D::Portrait, "Portrait", 1},
                      {D::PortraitUpsideDown, "PortraitUpsideDown", 2},
                      {D::LandscapeLeft, "LandscapeLeft", 3},
                      {D::LandscapeRight, "LandscapeRight", 4},
                      {D::FaceUp, "FaceUp", 5},
                      {D::FaceDown, "FaceDown", 6}},
                     "Unknown");
}

// The three enums read from assets return null for a number without a name, hence the nullptr
// fallback. FileStatus answers with a question mark instead and is not put through the asset
// reader.
TEST(EnumNames, CatalogAndFileKindsKeepTheirNamesInAssetsAndSaves) {
    using U = game::UnlockType;
    // All stands far from the rest at 9999, so the probe also confirms that the numbers 5 to 9998
    // have no name.
    const std::vector<Named<U>> unlocks = {
        {U::None, "None", 0}, {U::Gold, "Gold", 1}, {U::Gem, "Gem", 2},
        {U::Ads, "Ads", 3},   {U::Star, "Star", 4}, {U::All, "All", 9999},
    };
    ExpectNamesOf(&game::UnlockTypeName, unlocks, nullptr);
    ExpectAssetReads(unlocks);

    using R = game::RebornType;
    const std::vector<Named<R>> reborns = {{R::Continue, "Continue", 0}, {R::Checkpoint, "Checkpoint", 1}};
    ExpectNamesOf(&game::RebornTypeName, reborns, nullptr);
    ExpectAssetReads(reborns);

    using B = game::RebornBy;
    // Gold, Gem and Ads have the numbers 1, 2 and 3 here as in UnlockType. The two enums differ at
    // 0, which is Free here and None there.
    const std::vector<Named<B>> costs = {
        {B::Free, "Free", 0}, {B::Gold, "Gold", 1}, {B::Gem, "Gem", 2}, {B::Ads, "Ads", 3}};
    ExpectNamesOf(&game::RebornByName, costs, nullptr);
    ExpectAssetReads(costs);

    using F = game::FileStatus;
    // Fail is -1, which makes this the one table with a negative number: the lower bound becomes
    // -1 and the probe runs from -9 to 13.
    ExpectNamesOf<F>(&game::FileStatusName,
                     {{F::Fail, "Fail", -1},
                      {F::Download, "Download", 0},
                      {F::Success, "Success", 1},
                      {F::TimeOut, "TimeOut", 2},
                      {F::NoInternet, "NoInternet", 3},
                      {F::NotFound, "NotFound", 4},
                      {F::Exception, "Exception", 5}},
                     "?");
}

}  // namespace
