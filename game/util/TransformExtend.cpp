/*
 * Free functions over a transform that keep no state of their own. Setters for a single axis read
 * the whole vector, replace one component and write the vector back through the transform's own
 * setter, so the other two axes keep the values just read. The child functions work on direct
 * children, while the layer function recurses through the whole hierarchy.
 */
#include "game/util/TransformExtend.h"

#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"

namespace game::TransformExtend {

namespace {
// Takes the vector by value, so the caller's copy is untouched. The axis must be 0, 1 or 2 for x,
// y or z: With({1, 2, 3}, 1, 9) gives {1, 9, 3}.
glm::vec3 With(glm::vec3 v, int axis, float value) {
    v[axis] = value;
    return v;
}
}  // namespace

float GetPosX(const Transform& t) { return t.position().x; }
float GetPosY(const Transform& t) { return t.position().y; }
float GetPosZ(const Transform& t) { return t.position().z; }
float GetLocalPosX(const Transform& t) { return t.localPosition().x; }
float GetLocalPosY(const Transform& t) { return t.localPosition().y; }
float GetLocalPosZ(const Transform& t) { return t.localPosition().z; }

void SetPosition(Transform& t, const glm::vec3& p) { t.position(p); }
void SetPosition(Transform& t, float x, float y, float z) { t.position({x, y, z}); }
// This fixes the world coordinate; under a rotated parent, more than one local component can
// change as a result.
void SetX(Transform& t, float v) { t.position(With(t.position(), 0, v)); }
void SetY(Transform& t, float v) { t.position(With(t.position(), 1, v)); }
void SetZ(Transform& t, float v) { t.position(With(t.position(), 2, v)); }
void SetLocalPosition(Transform& t, const glm::vec3& p) { t.localPosition(p); }
void SetLocalPosition(Transform& t, float x, float y, float z) { t.localPosition({x, y, z}); }
void SetLocalX(Transform& t, float v) { t.localPosition(With(t.localPosition(), 0, v)); }
void SetLocalY(Transform& t, float v) { t.localPosition(With(t.localPosition(), 1, v)); }
void SetLocalZ(Transform& t, float v) { t.localPosition(With(t.localPosition(), 2, v)); }
// The step is along the parent's axis, not the transform's own: local x 2 with v = -0.5 becomes
// 1.5.
void AddLocalX(Transform& t, float v) { SetLocalX(t, t.localPosition().x + v); }
void AddLocalY(Transform& t, float v) { SetLocalY(t, t.localPosition().y + v); }
void AddLocalZ(Transform& t, float v) { SetLocalZ(t, t.localPosition().z + v); }

float GetScaleX(const Transform& t) { return t.localScale().x; }
float GetScaleY(const Transform& t) { return t.localScale().y; }
float GetScaleZ(const Transform& t) { return t.localScale().z; }
void SetScale(Transform& t, float s) { t.localScale({s, s, s}); }
void SetScale(Transform& t, const glm::vec3& s) { t.localScale(s); }
void SetScale(Transform& t, float x, float y, float z) { t.localScale({x, y, z}); }
void SetScaleX(Transform& t, float v) { t.localScale(With(t.localScale(), 0, v)); }
void SetScaleY(Transform& t, float v) { t.localScale(With(t.localScale(), 1, v)); }
void SetScaleZ(Transform& t, float v) { t.localScale(With(t.localScale(), 2, v)); }

glm::vec3 GetRotation(const Transform& t) { return t.eulerAngles(); }
glm::vec3 GetLocalRotation(const Transform& t) {
    glm::vec3 e = t.localEulerAngles();
    // Only z is made signed, so a small tilt reads the same either side of zero: 350 becomes -10,
    // while exactly 180 stays.
    if (e.z > 180.0f) e.z -= 360.0f;
    return e;
}
float GetRotation2D(const Transform& t) { return t.eulerAngles().z; }
// Unlike GetLocalRotation, this leaves z unwrapped, so the same tilt reads 350 here and -10 there.
float GetLocalRotation2D(const Transform& t) { return t.localEulerAngles().z; }
void SetRotation(Transform& t, const glm::vec3& euler) { t.eulerAngles(euler); }
void SetLocalRotation(Transform& t, const glm::vec3& euler) { t.localEulerAngles(euler); }
void SetRotation2D(Transform& t, float angle) {
    glm::vec3 e = t.eulerAngles();
    t.eulerAngles({e.x, e.y, angle});
}
void SetLocalRotation2D(Transform& t, float angle) {
    glm::vec3 e = t.localEulerAngles();
    t.localEulerAngles({e.x, e.y, angle});
}

std::vector<Transform*> GetChilds(const Transform& t) { return t.children(); }

Transform& ClearChild(Transform& t) {
    // The count is read once and the index only falls, so with three children it visits 2, 1, 0;
    // counting up would skip a child each time one left.
    for (int i = t.childCount() - 1; i >= 0; --i) engine::ObjectPool::Recycle(t.GetChild(i)->gameObject());
    return t;
}

Transform& RecycleChild(Transform& t) { return ClearChild(t); }

void SetLayer(Transform& t, int layer) {
    t.gameObject()->layer(layer);
    // Each child's own layer is overwritten too, and the recursion goes as deep as the hierarchy.
    for (Transform* child : t.children()) SetLayer(*child, layer);
}

}  // namespace game::TransformExtend
