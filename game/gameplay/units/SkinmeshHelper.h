#pragma once
// Dresses its character's body in one material when the character comes to life and in another
// when it dies; a material left empty leaves the body as it is.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Humanoid.h"
#include "engine/render/Material.h"
#include "game/gameplay/events/EventParam.h"

namespace game {

class SkinmeshHelper : public engine::Component {
public:
    engine::Handle<engine::GameObject> character;
    engine::Handle<engine::Humanoid> skin;  // the body whose parts are dressed; else the one below
    std::shared_ptr<engine::Material> matOnInit;
    std::shared_ptr<engine::Material> matOnDeath;

    void OnEnable() override;
    void OnDisable() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "SkinmeshHelper"; }

private:
    engine::Humanoid* Body() const;
    void HandleInit(const EventParam& param);
    void HandleDeath(const EventParam& param);
};

}  // namespace game
