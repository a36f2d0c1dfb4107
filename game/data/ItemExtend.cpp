/*
 * Answers questions about the player and the stage catalog by calling the functions in sources
 * anew each time, so nothing is cached here and a missing player or catalog counts as zero.
 */
#include "game/data/ItemExtend.h"

#include "game/data/GameConfig.h"
#include "game/data/StagesAsset.h"
#include "game/data/UserData.h"

namespace game {

UserData* ItemExtend::user() { return sources.user ? sources.user() : nullptr; }
StagesAsset* ItemExtend::stages() { return sources.stages ? sources.stages() : nullptr; }
GameConfig* ItemExtend::config() { return sources.config ? sources.config() : nullptr; }

int ItemExtend::totalCoin() {
    const UserData* u = user();
    return u ? u->coin : 0;
}

int ItemExtend::totalDiamond() {
    const UserData* u = user();
    return u ? u->diamond : 0;
}

int ItemExtend::userLevel() {
    const UserData* u = user();
    return u ? u->level : 0;
}

int ItemExtend::totalStar() {
    const StagesAsset* catalog = stages();
    if (!catalog) return 0;
    int sum = 0;
    // Empty slots in the list are skipped; the sum is taken afresh on every call.
    for (const auto& stage : catalog->list)
        if (stage) sum += stage->star;
    return sum;
}

// Only compares, nothing is paid. Without a player the coins are 0, so a Gold item priced 0 or
// less still passes.
bool ItemExtend::IsCanUnlock(const SaveData& item) {
    switch (item.unlockType) {
        case UnlockType::Gold:
            return totalCoin() >= item.unlockPrice;
        case UnlockType::Ads:
            return true;
        case UnlockType::Star:
            return totalStar() >= item.unlockPrice;
        default:
            return false;
    }
}

// id, idThumb, description, count and countHit are left out, so the copy cannot be found by its
// id.
SaveData ItemExtend::Clone(const SaveData& item) {
    SaveData copy;
    copy.index = item.index;
    copy.name = item.name;
    copy.isUnlocked = item.isUnlocked;
    copy.isSelected = item.isSelected;
    copy.unlockPay = item.unlockPay;
    copy.unlockType = item.unlockType;
    copy.unlockPrice = item.unlockPrice;
    return copy;
}

}  // namespace game
