#include "game/data/SaveData.h"

#include <utility>

namespace game {

SaveData::SaveData(int index, std::string id, std::string name, std::string description, bool isSelected,
                   bool isUnlocked, int unlockPrice, UnlockType unlockType)
    : name(std::move(name)),
      id(std::move(id)),
      index(index),
      description(std::move(description)),
      unlockType(unlockType),
      unlockPrice(unlockPrice),
      isUnlocked(isUnlocked),
      isSelected(isSelected) {}

}  // namespace game
