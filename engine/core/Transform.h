#pragma once
// Position, rotation and scale in a parent chain. +z is forward, +y up, +x right. Euler angles
// are degrees applied z, then x, then y, and read back in 0..360 as engines report them.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;

    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, as engines do; false keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    void parent(Transform* p) { SetParent(p, true); }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    Transform* Find(const std::string& pathOrName) const;  // "a/b/c" below this transform
    Transform* root() const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    bool IsChildOf(const Transform* other) const;  // true for itself too, as engines do
    void DetachChildren();

    // Local pose.
    glm::vec3 localPosition() const { return localPosition_; }
    void localPosition(const glm::vec3& v) {
        localPosition_ = v;
        Touch();
    }
    glm::quat localRotation() const { return localRotation_; }
    void localRotation(const glm::quat& q);
    glm::vec3 localScale() const { return localScale_; }
    void localScale(const glm::vec3& v) {
        localScale_ = v;
        Touch();
    }
    glm::vec3 localEulerAngles() const;
    void localEulerAngles(const glm::vec3& degrees);

    // World pose.
    glm::vec3 position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }
    void position(const glm::vec3& world);
    glm::quat rotation() const {
        if (!parent_) return localRotation_;
        if (stale_) Refresh();
        return worldRotation_;
    }
    void rotation(const glm::quat& world);
    glm::vec3 eulerAngles() const;
    void eulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const {
        if (!parent_) return localScale_;
        if (stale_) Refresh();
        return worldScale_;
    }
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
        position(p);
        rotation(q);
    }

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    void forward(const glm::vec3& dir);

    // Kept until this transform or a parent changes; the reference holds until the next change.
    const glm::mat4& localToWorldMatrix() const {
        if (stale_) Refresh();
        return world_;
    }
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const {
        return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
    }
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
    glm::vec3 TransformVector(const glm::vec3& v) const;

    void Translate(const glm::vec3& delta, bool worldSpace = false);
    void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void LookAt(const Transform& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0)) {
        LookAt(target.position(), worldUp);
    }

    // Asks for this transform's memory ahead of a read, for walks over many transforms.
    void Prefetch() const {
        __builtin_prefetch(&stale_);
        __builtin_prefetch(&localPosition_);
        __builtin_prefetch(&world_);
        __builtin_prefetch(&world_[3]);
        __builtin_prefetch(&worldScale_);
    }

    // Bumped on every change of this transform or a parent; lets caches know they are stale.
    unsigned version() const;

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "Transform"; }

private:
    friend class GameObject;
    friend class World;
    // Setting a pose many times a frame stays cheap: after the first change the subtree is
    // already marked and only the stamp moves.
    void Touch() {
        version_ = ++clock_;
        if (!stale_) Invalidate();
    }
    // The world pose is kept until this transform or a parent changes. A transform whose cache
    // is stale has stale children too, so marking stops at the first one already stale.
    void Invalidate();
    void Refresh() const;
    void AttachChild(Transform* child, int index);
    void DetachChild(Transform* child);

    static inline unsigned clock_ = 0;

    // What a change and a read touch first sit together.
    Transform* parent_ = nullptr;
    mutable bool stale_ = true;
    unsigned version_ = 0;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};

    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
};

// Euler helpers with the engine's convention (degrees; z, then x, then y).
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);  // each angle in [0, 360)
// The rotation whose forward is `forward` and whose up is as close to `up` as can be.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

}  // namespace engine
