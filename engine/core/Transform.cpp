/*
 * Keeps a tree of transforms and converts between local and world poses. Setters write local
 * values and stamp just this transform; a cached world read compares the newest stamp on the chain
 * to the root with the one its cache was made at, and Refresh rebuilds the cache, parents first,
 * when they differ. World-space setters convert through the parent and store local values, so the
 * local pose stays the one source. Changing parents also keeps the scene's root list, the
 * subtree's scene and its active state in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

namespace {
constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kDegToRad = 0.017453292519943295f;

// fmod keeps the sign of its input, so -90 gives -90 and then 270. A tiny negative such as -1e-8
// rounds to exactly 360 after the addition, which the second test turns into 0.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    // Float noise just under a full turn reads as 0, as engines show it.
    if (r > 359.9999f) r = 0.0f;
    return r;
}
}  // namespace

glm::quat EulerToQuat(const glm::vec3& d) {
    glm::quat qx = glm::angleAxis(d.x * kDegToRad, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(d.y * kDegToRad, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(d.z * kDegToRad, glm::vec3(0, 0, 1));
    // The rightmost factor acts first: z, then x, then y. QuatToEuler reads its matrix elements
    // for this order, so the two must change together.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int r, int c) { return m[c][r]; };  // glm is column-major
    float x, y, z;
    // For this order, row 1, column 2 holds -sin(x). Rounding can push it slightly past 1, where
    // asin would return NaN.
    float s = std::clamp(-at(1, 2), -1.0f, 1.0f);
    x = std::asin(s);
    if (std::abs(s) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {  // looking straight up or down: put the whole turn in y
        // Here y and z turn about the same line and cannot be told apart: (90, 30, 10) reads back
        // as about (90, 20, 0), which is the same rotation.
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0.0f;
    }
    return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float len = glm::length(forward);
    // A direction too short to normalize gives the identity rotation.
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward is along up: any right will do; pick one that keeps x when possible.
        r = glm::cross(std::abs(f.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1), f);
        // The second cross product leaves the chosen axis with its part along f removed. For f =
        // (0, 1, 0) that gives r = (1, 0, 0).
        r = glm::cross(f, r);
    }
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns
    return glm::normalize(glm::quat_cast(m));
}

Transform::~Transform() = default;

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Goes down one level per path part and takes the first child with that name which is not being
// destroyed. A missing part sets the current node to null, which ends the loop and returns null.
Transform* Transform::Find(const std::string& path) const {
    const Transform* at = this;
    std::size_t start = 0;
    while (at && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->gameObject()->name() == part && !c->destroying()) {
                next = c;
                break;
            }
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>{};
    if (parent_) {
        auto it = std::find(list.begin(), list.end(), this);
        return it == list.end() ? 0 : static_cast<int>(it - list.begin());
    }
    if (auto* s = gameObject()->scene()) {
        auto& roots = s->roots_;
        auto it = std::find(roots.begin(), roots.end(), gameObject());
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        auto& list = parent_->children_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        // Clamped after the removal, so the index counts the list without this transform: in [A,
        // B, C], moving A to 2 gives [B, C, A]. Very large values end up last.
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, this);
    } else if (auto* s = gameObject()->scene()) {
        auto& roots = s->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), gameObject()), roots.end());
        index = std::clamp(index, 0, static_cast<int>(roots.size()));
        roots.insert(roots.begin() + index, gameObject());
    }
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::DetachChildren() {
    // SetParent removes each child from children_, so the loop needs a copy.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

void Transform::AttachChild(Transform* child, int index) {
    // -1, or an index past the end, appends.
    if (index < 0 || index > childCount()) index = childCount();
    children_.insert(children_.begin() + index, child);
}

void Transform::DetachChild(Transform* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    GameObject* self = gameObject();
    // IsChildOf is also true for the transform itself, so this stops every cycle; the walks up to
    // the root would never end in one.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Cannot parent '" + self->name() + "' under its own child '" +
                   newParent->gameObject()->name() + "'");
        return;
    }
    // The world pose must be read before parent_ changes, since it is computed through the old
    // parent.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();

    if (parent_) {
        parent_->DetachChild(this);
    } else if (self->scene()) {
        self->scene()->RemoveRoot(self);
    }
    parent_ = newParent;
    if (newParent) {
        newParent->AttachChild(this, -1);
        // Each object stores its scene, so a move to a parent in another scene has to update the
        // whole subtree.
        if (Scene* to = newParent->gameObject()->scene(); to != self->scene()) {
            self->VisitSubtree(true, [&](const GameObject& o) {
                const_cast<GameObject&>(o).scene_ = to;
                return false;
            });
        }
    } else if (self->scene()) {
        self->scene()->roots_.push_back(self);
    }

    if (worldPositionStays) {
        position(wp);
        rotation(wr);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // World scale 2 under a parent scale of 4 becomes local 0.5. Where the parent's scale is
        // almost 0, the world value is kept as it is.
        auto safeDiv = [](float a, float b) { return std::abs(b) < 1e-12f ? a : a / b; };
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    }
    // Needed even when the local values stay the same: the fresh stamp makes the cached world
    // poses of this subtree stale under the new parent.
    Touch();
    // Comes last because it may run component callbacks, which then see the final parent and pose.
    if (World* w = World::Current()) w->PropagateActive(self);
}

void Transform::localRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    Touch();
}

glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(localRotation_); }
void Transform::localEulerAngles(const glm::vec3& d) { localRotation(EulerToQuat(d)); }

void Transform::WorldUnder(const glm::mat4& p, glm::mat4& out) const {
    // The local matrix straight from its parts: the rotation's columns scaled, then the position.
    // Both matrices are affine (bottom row 0, 0, 0, 1): only the upper three rows multiply, in
    // the order a full product sums them.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const glm::vec3 c0 = r[0] * localScale_.x;
    const glm::vec3 c1 = r[1] * localScale_.y;
    const glm::vec3 c2 = r[2] * localScale_.z;
    // `out` must not be the same matrix as `p`: the columns of `p` are read again after out[0] is
    // written.
    out[0] = p[0] * c0.x + p[1] * c0.y + p[2] * c0.z;
    out[1] = p[0] * c1.x + p[1] * c1.y + p[2] * c1.z;
    out[2] = p[0] * c2.x + p[1] * c2.y + p[2] * c2.z;
    out[3] = p[0] * localPosition_.x + p[1] * localPosition_.y + p[2] * localPosition_.z + p[3];
}

void Transform::Refresh(std::uint64_t chainStamp) const {
    if (parent_) {
        // The parent's cached matrix, rotation and scale are read directly below, so they must be
        // brought up to date first.
        parent_->Fresh();
        WorldUnder(parent_->world_, world_);
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        // Scales multiply per axis without regard to rotation, so under a rotated, unevenly scaled
        // parent this only approximates the scale in the matrix.
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        const glm::mat3 r = glm::mat3_cast(localRotation_);
        world_[0] = glm::vec4(r[0] * localScale_.x, 0.0f);
        world_[1] = glm::vec4(r[1] * localScale_.y, 0.0f);
        world_[2] = glm::vec4(r[2] * localScale_.z, 0.0f);
        world_[3] = glm::vec4(localPosition_, 1.0f);
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldStamp_ = chainStamp;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    // With w = 0 the translation drops out, while scale still applies, unlike in
    // TransformDirection.
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}

void Transform::position(const glm::vec3& world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Touch();
}

void Transform::rotation(const glm::quat& world) {
    // Solves world = parent * local for local; normalizing keeps rounding errors from building up
    // over repeated calls.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
    Touch();
}

glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }
void Transform::eulerAngles(const glm::vec3& d) { rotation(EulerToQuat(d)); }

void Transform::forward(const glm::vec3& dir) { rotation(LookRotation(dir, glm::vec3(0, 1, 0))); }

void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
    position(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    glm::quat r = EulerToQuat(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the transform's own
    // axes.
    if (worldSpace)
        rotation(r * rotation());
    else
        localRotation(localRotation_ * r);
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    glm::quat r = glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
    // Turns the offset from the point: 90 degrees about y around the origin takes (0, 0, 1) to (1,
    // 0, 0).
    position(point + r * (position() - point));
    rotation(r * rotation());
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    glm::vec3 dir = worldTarget - position();
    if (glm::length(dir) < 1e-6f) return;
    rotation(LookRotation(dir, worldUp));
}

}  // namespace engine
