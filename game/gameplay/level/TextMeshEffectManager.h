#pragma once
// Floating coloured 3D texts ("x2", "MISS", ...) drawn from a pool: each rises from where it is
// asked for and goes back to the pool when it arrives. The look is a text mesh set in the scene
// (`textMesh`); it is the template of the pool and is hidden itself.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/render/Color.h"
#include "engine/render/TextMesh.h"

namespace game {

class TextMeshEffectManager : public engine::Component {
public:
    engine::Handle<engine::TextMesh> textMesh;  // the template text
    float moveYOffset = 1.0f;                   // how far a text rises
    float timeAnimation = 0.25f;                // seconds it takes
    int initialPoolSize = 10;

    // Floats `text` in `color` up from `position` by the designer's offset and time.
    void DoAnimation(const std::string& text, const engine::Color& color, const glm::vec3& position);
    void DoAnimation(const std::string& text, const engine::Color& color, const glm::vec3& position,
                     float moveYOffset, float timeAnimation);

    // The pool's template, made from `textMesh` on start (empty before, or without a text).
    const engine::Prefab* pooledTemplate() const { return template_.get(); }

    void Start() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "TextMeshEffectManager"; }

private:
    std::shared_ptr<engine::Prefab> template_;
};

}  // namespace game
