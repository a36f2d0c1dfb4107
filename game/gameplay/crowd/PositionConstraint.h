#pragma once
// Keeps its object at a fixed offset from the weighted average of its sources' positions, so
// the camera mover rides along with the crowd. Applied in LateUpdate, after the crowd moved in
// Update. Switched off (or with no live source) it leaves the object where it is.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace game {

struct ConstraintSource {
    engine::Handle<engine::Transform> sourceTransform;
    float weight = 1.0f;
};

class PositionConstraint : public engine::Component {
public:
    // ---- Designer fields.
    std::vector<ConstraintSource> sources;
    glm::vec3 translationOffset{0.0f};  // added to the sources' average
    float weight = 1.0f;                // share of the way to the target taken each frame; 1 snaps
    bool constraintActive = true;
    bool freezeX = false, freezeY = false, freezeZ = false;  // axes the constraint leaves alone

    // Takes the object's current offset from its sources as the offset to keep, then applies.
    void ActivateKeepingOffset();
    // Puts the object where the constraint says now (LateUpdate does it every frame).
    void Apply();

    void LateUpdate() override;
    std::string typeName() const override { return "PositionConstraint"; }

private:
    // The sources' weighted average; false when no live source has a positive weight.
    bool SourcePosition(glm::vec3& out) const;
};

}  // namespace game
