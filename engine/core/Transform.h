#pragma once
// Position, rotation and scale in a parent chain. +z is forward, +y up, +x right. Euler angles
// are degrees applied z, then x, then y, and read back in 0..360 as engines report them.
#include <cstdint>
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
        Fresh();
        return worldRotation_;
    }
    void rotation(const glm::quat& world);
    glm::vec3 eulerAngles() const;
    void eulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const {
        if (!parent_) return localScale_;
        Fresh();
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
        Fresh();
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
        const char* at = reinterpret_cast<const char*>(&parent_);
        const char* end = reinterpret_cast<const char*>(&worldScale_ + 1);
        for (; at < end; at += 64) __builtin_prefetch(at);
        __builtin_prefetch(end - 1);
    }
    // The same for a coming change of the local pose: its stamp and the local values.
    void PrefetchLocal() const {
        __builtin_prefetch(&parent_, 1);
        __builtin_prefetch(&localScale_, 1);
    }

    // Bumped on every change of this transform or a parent; lets caches know they are stale.
    unsigned version() const { return static_cast<unsigned>(ChainStamp()); }

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "Transform"; }

private:
    friend class GameObject;
    friend class World;
    // A change only stamps this transform: the cached world poses below it see the new stamp
    // on their next read, so moving a part of a big hierarchy never walks the hierarchy.
    void Touch() { version_ = ++clock_; }
    // The newest stamp on the chain up to the root.
    std::uint64_t ChainStamp() const {
        std::uint64_t s = version_;
        for (const Transform* t = parent_; t; t = t->parent_) s = s > t->version_ ? s : t->version_;
        return s;
    }
    // The world pose is kept while no stamp on the chain is newer than the one it was made at.
    void Fresh() const {
        const std::uint64_t s = ChainStamp();
        if (s != worldStamp_) Refresh(s);
    }
    void Refresh(std::uint64_t chainStamp) const;
    // The world matrix this transform has under a parent whose world matrix is `parentWorld`.
    void WorldUnder(const glm::mat4& parentWorld, glm::mat4& out) const;
    void AttachChild(Transform* child, int index);
    void DetachChild(Transform* child);

    // 64 bits: a big crowd stamps millions of changes a second.
    static inline std::uint64_t clock_ = 0;

    // What a change and a read touch sit together, in the order a world pose is made from them;
    // the list of children, read only by walks of the tree, comes last.
    Transform* parent_ = nullptr;
    std::uint64_t version_ = 0;
    mutable std::uint64_t worldStamp_ = ~std::uint64_t{0};  // never a chain's stamp: made on first read
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};

    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
    std::vector<Transform*> children_;
};

// Euler helpers with the engine's convention (degrees; z, then x, then y).
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);  // each angle in [0, 360)
// The rotation whose forward is `forward` and whose up is as close to `up` as can be.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

}  // namespace engine
