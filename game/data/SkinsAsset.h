#pragma once
// The skin catalog.
#include "game/data/BaseAsset.h"
#include "game/data/SkinData.h"

namespace game {

class SkinsAsset : public BaseAsset<SkinData> {};

}  // namespace game
