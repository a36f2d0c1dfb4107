#pragma once
// A breakable: an intact model and its pre-cut pieces. When the watched object dies, the model
// is hidden and the pieces are thrown apart one a frame, then hidden one a frame a few seconds
// later. It sits beside the watched object, so it keeps running while that one is hidden.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/gameplay/events/EventParam.h"
#include "game/gameplay/level/BreakObj.h"

namespace game {

class BreakManager : public engine::Component {
public:
    engine::Handle<engine::GameObject> parent;  // a death of this object breaks the breakable
    glm::vec3 extraPosForce{0.0f, -0.25f, -0.1f};
    float rigidbodyMass = 0.01f;
    std::vector<engine::Handle<BreakObj>> breakObjs;
    engine::Handle<engine::GameObject> gfx;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Break(glm::vec3 position, int number, float autoHide, float explosionForce, float explosionRadius,
               bool useGravity);
    void Reset(bool active);
    engine::Routine DOBreak(glm::vec3 position, int number, float autoHide, float explosionForce,
                            float explosionRadius, bool useGravity, float mass);

    std::string typeName() const override { return "BreakManager"; }

private:
    void HandleDeath(const EventParam& param);
};

}  // namespace game
