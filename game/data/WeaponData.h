#pragma once
// A weapon of the weapon catalog: its pictures and the weapon it stands for. Nothing in the
// game offers weapons from a catalog yet.
#include <memory>
#include <string>

#include "game/data/SaveData.h"

namespace engine {
class Sprite;
}  // namespace engine

namespace game {

class WeaponData : public SaveData {
public:
    static constexpr const char* kTypeName = "WeaponData";

    std::shared_ptr<engine::Sprite> main;
    std::shared_ptr<engine::Sprite> background;
    std::string weaponId;
};

}  // namespace game
