#pragma once
// Switches a list of objects on or off when its character dies (a weapon dropped, a mark
// shown). Nothing switches them back.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/gameplay/events/EventParam.h"

namespace game {

class Character;

class DieHelper : public engine::Component {
public:
    engine::Handle<Character> character;
    bool active = false;  // what the objects become on the death
    std::vector<engine::Handle<engine::GameObject>> objects;

    void OnEnable() override;
    void OnDisable() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "DieHelper"; }

private:
    void HandleDeath(const EventParam& param);
};

}  // namespace game
