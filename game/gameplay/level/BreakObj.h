#pragma once
// One pre-cut piece of a breakable: at rest (kinematic, in its recorded pose, usually hidden)
// until a break throws it with an explosion force on the dead-body layer.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/physics/Rigidbody.h"

namespace game {

class BreakObj : public engine::Component {
public:
    engine::Handle<engine::Rigidbody> rigid;
    bool isBreaking = false;
    glm::vec3 defaultLocalPosition{0.0f};
    glm::vec3 defaultLocalRotation{0.0f};  // Euler degrees
    int defaultLayer = 0;
    int breakLayer = 0;

    void Awake() override;
    void Start() override;
    // Back at rest in the recorded pose, shown or hidden.
    void Reset(bool active);
    // Throws the piece once; a piece already flying is left alone.
    engine::Routine AddExplosionForce(glm::vec3 centre, float force, float radius, float mass,
                                      bool useGravity);

    std::string typeName() const override { return "BreakObj"; }
};

}  // namespace game
