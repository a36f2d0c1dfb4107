#pragma once
// The members of the saved records in the .NET build's order: the class's own fields in
// declaration order, then its base's, then that base's base (inherited names carry no prefix).
// One list, used by the generic record mapping and by the direct stream alike, so the two cannot
// drift apart. X(name, class that declares it).
#include "game/data/StageSaveData.h"
#include "game/data/UserData.h"

// The lists keep a few fields to a line, as they are read; the formatter cannot settle on a layout.
// clang-format off
#define THRONG_USER_FIELDS(X)                                                                           \
    X(live, UserData) X(liveCountDown, UserData) X(latencyUser, UserData) X(level, UserData)            \
    X(rewardStep, UserData) X(rewardCount, UserData) X(lastTimeUpdate, UserData)                        \
    X(fistTimeOpen, UserData) X(_isRemovedAds, UserData) X(_scaleCoin, UserData)                        \
    X(_limitedDateTime, UserData) X(limitedPassTimeCountDown, UserData) X(coin, UserData)               \
    X(totalCoinEarn, UserData) X(totalCoinSpend, UserData) X(diamond, UserData)                         \
    X(totalDiamondEarn, UserData) X(totalDiamondSpend, UserData) X(star, UserData)                      \
    X(totalStarEarn, UserData) X(totalStarSpend, UserData) X(totalStageUnlocked, UserData)              \
    X(totalPurchased, UserData) X(versionInstall, UserAnalysic) X(versionCurrent, UserAnalysic)         \
    X(session, UserAnalysic) X(totalPlay, UserAnalysic) X(totalWin, UserAnalysic)                       \
    X(winStreak, UserAnalysic) X(loseStreak, UserAnalysic) X(totalTimePlay, UserAnalysic)               \
    X(totalAdInterstitial, UserAnalysic) X(totalAdRewarded, UserAnalysic)                               \
    X(totalAdBanner, UserAnalysic) X(abTesting, UserAnalysic) X(source, UserAnalysic) X(id, UserBase)   \
    X(email, UserBase) X(name, UserBase)

#define THRONG_STAGE_FIELDS(X)                                                                          \
    X(processIndex, StageSaveData) X(totalPlay, StageSaveData) X(star, StageSaveData)                   \
    X(process, StageSaveData) X(score, StageSaveData) X(combo, StageSaveData) X(time, StageSaveData)    \
    X(totalTimePlay, StageSaveData) X(totalRestart, StageSaveData) X(totalReborn, StageSaveData)        \
    X(totalPass, StageSaveData) X(totalFail, StageSaveData) X(totalComplete, StageSaveData)             \
    X(unlockBy, StageSaveData) X(name, SaveData) X(id, SaveData) X(idThumb, SaveData)                   \
    X(index, SaveData) X(description, SaveData) X(unlockType, SaveData) X(unlockPrice, SaveData)        \
    X(isUnlocked, SaveData) X(isSelected, SaveData) X(count, SaveData) X(countHit, SaveData)            \
    X(unlockPay, SaveData)
// clang-format on

namespace game {

// Calls f(name, member) for every saved member of the record, in stream order.
template <class F>
void ForEachField(UserData& r, F&& f) {
#define THRONG_VISIT(n, C) f(#n, r.C::n);
    THRONG_USER_FIELDS(THRONG_VISIT)
#undef THRONG_VISIT
}
template <class F>
void ForEachField(const UserData& r, F&& f) {
#define THRONG_VISIT(n, C) f(#n, r.C::n);
    THRONG_USER_FIELDS(THRONG_VISIT)
#undef THRONG_VISIT
}
template <class F>
void ForEachField(StageSaveData& r, F&& f) {
#define THRONG_VISIT(n, C) f(#n, r.C::n);
    THRONG_STAGE_FIELDS(THRONG_VISIT)
#undef THRONG_VISIT
}
template <class F>
void ForEachField(const StageSaveData& r, F&& f) {
#define THRONG_VISIT(n, C) f(#n, r.C::n);
    THRONG_STAGE_FIELDS(THRONG_VISIT)
#undef THRONG_VISIT
}

}  // namespace game
