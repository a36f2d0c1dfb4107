#pragma once
// A scene's physics settings, placed in content: layer names, the pairs of layers that do not
// collide, and gravity. Applied when the object wakes.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

struct LayerName {
    int layer = 0;
    std::string name;
};

struct LayerPair {
    std::string a;
    std::string b;
};

class ScenePhysicsSettings : public Component {
public:
    std::vector<LayerName> layers;
    std::vector<LayerPair> ignore;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;

    void Awake() override;
    bool wantsFrameCalls() const override { return false; }
};

}  // namespace engine
