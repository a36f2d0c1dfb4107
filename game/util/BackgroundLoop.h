#pragma once
// Scrolls the texture of its object's material with game time, for backgrounds that seem to
// move. The material is shared, so the texture offset it found is put back when disabled.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class BackgroundLoop : public engine::Component {
public:
    float scrollXSpeed = 0;  // texture units per second; 0 or less does not scroll
    float scrollYSpeed = 0.1f;
    engine::Handle<engine::MeshRenderer> meshRenderer;  // taken from the object when created
    glm::vec2 organicOffset{0.0f};                      // the texture offset before scrolling

    glm::vec2 Offset() const { return offset_; }
    // Ignores a value within 1e-5 of the current one.
    void Offset(glm::vec2 value);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    std::string typeName() const override { return "BackgroundLoop"; }

private:
    glm::vec2 offset_{0.0f};
};

}  // namespace game
