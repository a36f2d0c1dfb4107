#pragma once
// A skin of the skin catalog: its pictures, body material and outfit pieces. Nothing in the
// game shows skins yet; the record is here so catalogs of skins load and save like stages.
#include <memory>
#include <string>

#include "game/data/SaveData.h"

namespace engine {
class Material;
class Sprite;
}  // namespace engine

namespace game {

class SkinData : public SaveData {
public:
    static constexpr const char* kTypeName = "SkinData";

    std::shared_ptr<engine::Sprite> main;
    std::shared_ptr<engine::Sprite> background;
    std::shared_ptr<engine::Material> bodyMat;
    std::string outfitId;
    std::string hatId;
};

}  // namespace game
