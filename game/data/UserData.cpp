/*
 * Applies the rules of the player's record as fields are read and written. A wallet write names
 * the new total, not a change, and the difference from the stored balance is booked before
 * listeners are told. Reads can write too: the getters for coin scale, limited time, stars and
 * unlocked stages may update their field.
 */
#include "game/data/UserData.h"

#include <climits>

#include "game/localization/LocalizedManager.h"

namespace game {

namespace {

int SaturatingAdd(int a, std::int64_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum);
}

// Moves a balance to `value`, books the difference as earned or spent and announces it. The sums
// saturate rather than wrap: a save full of odd values must not turn earnings negative.
void MoveBalance(int& balance, int& earned, int& spent, int value,
                 const engine::Notification<int, int>& changed) {
    if (value == balance) return;
    // Widened first, since going from 2,000,000,000 to -2,000,000,000 is a change no int can hold.
    const std::int64_t difference = static_cast<std::int64_t>(value) - balance;
    if (difference < 0) {
        spent = SaturatingAdd(spent, -difference);
    } else {
        earned = SaturatingAdd(earned, difference);
    }
    // Stored before the announcement, so a listener reading the total sees the new one. Going from
    // 50 to 30 adds 20 to spent and sends (20, 30).
    balance = value;
    const std::int64_t size = difference < 0 ? -difference : difference;
    changed.Invoke(static_cast<int>(size > INT_MAX ? INT_MAX : size), value);
}

}  // namespace

void UserData::isRemovedAds(bool v) {
    if (v != _isRemovedAds) _isRemovedAds = v;
}

float UserData::scaleCoin() {
    // Written as "not inside" so that a NaN from a damaged save is repaired too.
    if (!(_scaleCoin >= 1.0f && _scaleCoin < 2.0f)) _scaleCoin = 1.0f;
    return _scaleCoin;
}

void UserData::scaleCoin(float v) {
    if (v != _scaleCoin) _scaleCoin = v;
}

std::int64_t UserData::limitedDateTime() {
    const std::int64_t now = LocalClock::NowTicks();
    if (_limitedDateTime > now + 30 * LocalClock::TicksPerDay)
        _limitedDateTime = now + LocalClock::TicksPerMinute;
    return _limitedDateTime;
}

void UserData::limitedDateTime(std::int64_t ticks) {
    if (ticks > 0 && ticks != _limitedDateTime) _limitedDateTime = ticks;
}

void UserData::totalCoin(int v) {
    // Tests the balance already held, not v: a write from 999,990 to 1,000,020 goes through, and
    // the next write is dropped in favour of the reset.
    if (coin >= kCoinCeiling) {
        if (links.showErrorToast) links.showErrorToast(LocalizedManager::Key("base_DontDoThat"));
        totalCoinSpend = 0;
        coin = kCoinAfterReset;
        totalCoinEarn = 0;
        return;
    }
    MoveBalance(coin, totalCoinEarn, totalCoinSpend, v, OnCoinChanged);
}

void UserData::totalDiamond(int v) {
    MoveBalance(diamond, totalDiamondEarn, totalDiamondSpend, v, OnDiamondChanged);
}

int UserData::totalStar() {
    // Zero also stands for not summed yet. The sum goes straight into the field, so it is not
    // booked as earned.
    if (star != 0) return star;
    star = links.stageStarSum ? links.stageStarSum() : 0;
    return star;
}

void UserData::totalStar(int v) { MoveBalance(star, totalStarEarn, totalStarSpend, v, OnStarChanged); }

int UserData::TotalStageUnlocked() {
    const std::optional<int> unlocked = links.unlockedStageCount ? links.unlockedStageCount() : std::nullopt;
    // The stored count is left as it was.
    if (!unlocked) return 1;
    if (*unlocked != totalStageUnlocked) totalStageUnlocked = *unlocked;
    return totalStageUnlocked;
}

void UserData::TotalPurchased(int v) {
    if (v > 0 && v != totalPurchased) totalPurchased = v;
}

}  // namespace game
