#pragma once
// The player's record: progress, wallet and settings, on top of the analytics counters. The
// wallet changes only through totalCoin, totalDiamond and totalStar, which keep the earned and
// spent sums and tell the screens.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Delegate.h"
#include "game/data/UserAnalysic.h"
#include "game/util/LocalClock.h"

namespace game {

class UserData : public UserAnalysic {
public:
    // A balance at or above this is taken as tampered with and reset.
    static constexpr int kCoinCeiling = 1'000'000;
    static constexpr int kCoinAfterReset = 100;

    int live = 15;
    int liveCountDown = 0;
    float latencyUser = 0;
    int level = 0;  // stages won; picks the next stage; shown plus one
    int rewardStep = 0;
    int rewardCount = 0;
    NetString lastTimeUpdate = LocalClock::Format(LocalClock::Fallback());  // local time of the last save
    NetString fistTimeOpen = LocalClock::Format(LocalClock::NowTicks());    // when the record was made
    bool _isRemovedAds = false;
    float _scaleCoin = 1;
    std::int64_t _limitedDateTime = 0;  // ticks
    double limitedPassTimeCountDown = 0;
    int coin = 0;
    int totalCoinEarn = 0;
    int totalCoinSpend = 0;
    int diamond = 0;
    int totalDiamondEarn = 0;
    int totalDiamondSpend = 0;
    int star = 0;
    int totalStarEarn = 0;
    int totalStarSpend = 0;
    int totalStageUnlocked = 1;
    int totalPurchased = 0;

    // (change, current): the size of the change, positive for a spend too, and the new total.
    static inline engine::Notification<int, int> OnCoinChanged;
    static inline engine::Notification<int, int> OnDiamondChanged;
    static inline engine::Notification<int, int> OnStarChanged;

    // What the record asks of the rest of the game. The data manager and the toast fill these in;
    // left empty, the record behaves as if there were no stage catalog and no screen.
    struct Links {
        engine::Delegate<std::optional<int>()> unlockedStageCount;  // nothing while there is no catalog
        engine::Delegate<int()> stageStarSum;                       // star summed over the catalog
        engine::Delegate<void(const std::string&)> showErrorToast;
    };
    static inline Links links;

    // Moments kept as text; unreadable text reads as 1 January 1999.
    std::int64_t LastTimeUpdate() const { return LocalClock::ToDateTime(lastTimeUpdate); }
    void LastTimeUpdate(std::int64_t ticks) { lastTimeUpdate = LocalClock::Format(ticks); }
    std::int64_t FistTimeOpen() const { return LocalClock::ToDateTime(fistTimeOpen); }
    void FistTimeOpen(std::int64_t ticks) { fistTimeOpen = LocalClock::Format(ticks); }

    bool isRemovedAds() const { return _isRemovedAds; }
    void isRemovedAds(bool v);
    // Outside [1, 2) the stored scale is repaired to 1 on read.
    float scaleCoin();
    void scaleCoin(float v);
    // A moment more than 30 days ahead is pulled in to one minute from now on read; only a
    // positive, different moment is written.
    std::int64_t limitedDateTime();
    void limitedDateTime(std::int64_t ticks);

    int totalCoin() const { return coin; }
    void totalCoin(int v);
    int totalDiamond() const { return diamond; }
    void totalDiamond(int v);
    // With no stars stored, the stars of the catalog's stages are summed and kept, unannounced.
    int totalStar();
    void totalStar(int v);

    // Unlocked stages of the catalog, kept when it differs; 1 while there is no catalog.
    int TotalStageUnlocked();
    int TotalPurchased() const { return totalPurchased; }
    void TotalPurchased(int v);  // only a positive, different value
};

}  // namespace game
