/*
 * Builds a catalog item in one call, taking over the texts passed in.
 */
#include "game/data/SaveData.h"

#include <utility>

namespace game {

// idThumb, count, countHit and unlockPay keep their declared defaults; the flags come as selected,
// then unlocked.
SaveData::SaveData(int atIndex, std::string itemId, std::string itemName, std::string text, bool selected,
                   bool unlocked, int price, UnlockType unlockedBy)
    : name(std::move(itemName)),
      id(std::move(itemId)),
      index(atIndex),
      description(std::move(text)),
      unlockType(unlockedBy),
      unlockPrice(price),
      isUnlocked(unlocked),
      isSelected(selected) {}

}  // namespace game
