#pragma once
// The weapon catalog.
#include "game/data/BaseAsset.h"
#include "game/data/WeaponData.h"

namespace game {

class WeaponsAsset : public BaseAsset<WeaponData> {};

}  // namespace game
