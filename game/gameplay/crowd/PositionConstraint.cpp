/*
 * Moves its object towards the weighted average of its sources plus an offset. LateUpdate runs
 * Apply while the constraint is active, and both Apply and ActivateKeepingOffset get the average
 * from SourcePosition.
 */
#include "game/gameplay/crowd/PositionConstraint.h"

#include "engine/content/Registry.h"

namespace game {

THRONG_STRUCT(ConstraintSource, field("sourceTransform", &ConstraintSource::sourceTransform),
              field("weight", &ConstraintSource::weight));
THRONG_COMPONENT(PositionConstraint, field("sources", &PositionConstraint::sources),
                 field("translationOffset", &PositionConstraint::translationOffset),
                 field("weight", &PositionConstraint::weight),
                 field("constraintActive", &PositionConstraint::constraintActive),
                 field("freezeX", &PositionConstraint::freezeX),
                 field("freezeY", &PositionConstraint::freezeY),
                 field("freezeZ", &PositionConstraint::freezeZ));

// Dividing by the summed weights means they need not add up to 1: x = 0 with weight 1 and x = 4
// with weight 3 give 12 / 4 = 3. On false, out is left unwritten, so callers must check the
// result.
bool PositionConstraint::SourcePosition(glm::vec3& out) const {
    glm::vec3 sum(0.0f);
    float total = 0.0f;
    for (const ConstraintSource& s : sources) {
        engine::Transform* t = s.sourceTransform.get();
        if (!t || s.weight <= 0.0f) continue;
        sum += t->position() * s.weight;
        total += s.weight;
    }
    if (total <= 0.0f) return false;
    out = sum / total;
    return true;
}

void PositionConstraint::ActivateKeepingOffset() {
    glm::vec3 source;
    // Without a usable source the previous offset stays, but the constraint is still activated.
    if (SourcePosition(source)) translationOffset = transform()->position() - source;
    constraintActive = true;
    Apply();
}

void PositionConstraint::Apply() {
    glm::vec3 source;
    if (!SourcePosition(source)) return;
    const glm::vec3 now = transform()->position();
    // With weight 0.25, an object at x = 0 and a target at x = 8 give x = 2.
    glm::vec3 next = glm::mix(now, source + translationOffset, weight);
    if (freezeX) next.x = now.x;
    if (freezeY) next.y = now.y;
    if (freezeZ) next.z = now.z;
    transform()->position(next);
}

void PositionConstraint::LateUpdate() {
    if (constraintActive) Apply();
}

}  // namespace game
