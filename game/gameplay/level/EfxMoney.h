#pragma once
// The floating "+N" over a group of recruits: it rises, holds, and goes back to its pool.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"

namespace game {

class EfxMoney : public engine::Component {
public:
    engine::Handle<engine::TextMesh> txtMoney;
    float height = 3.0f;
    float animTime = 0.5f;
    float autoHide = 1.0f;
    engine::Handle<engine::Transform> tf;

    void Awake() override;
    // Shows `text` on the road at `position` (its height is the effect's own).
    void DoInit(const std::string& text, const glm::vec3& position);

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "EfxMoney"; }
};

}  // namespace game
