/*
 * Keeps one process-wide set of physics settings and answers overlap and ray queries by handing
 * them to the current PhysicsWorld. The layer matrix is 32 masks, one per layer, and every write
 * to a pair touches both masks, so it stays symmetric. Matrix changes, resets and successful loads
 * raise a separate revision counter that a world can compare with the one it last saw. Queries
 * need a current world: without one they give an empty list or false. The forms that return a list
 * or a bare bool are built on those that fill an argument.
 */
#include "engine/physics/Physics.h"

#include <array>

#include <nlohmann/json.hpp>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
struct Settings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool hitTriggers = true;
    std::array<unsigned, 32> masks = Everything();
    static std::array<unsigned, 32> Everything() {
        std::array<unsigned, 32> m{};
        m.fill(0xffffffffu);
        return m;
    }
};
// Built on first use, so settings can be read or written even while other files' statics are still
// being constructed.
Settings& S() {
    static Settings s;
    return s;
}
// Kept outside Settings so that ResetSettings, which replaces the whole struct, cannot rewind it
// to a number a world has already seen.
unsigned& Revision() {
    static unsigned r = 1;
    return r;
}

// Guards both the index into the 32 masks and the shift of a 32-bit word, which is undefined from
// 32 up.
bool ValidLayer(int l) { return l >= 0 && l < 32; }

// UseGlobal is resolved at the moment of the query, so a change of the setting affects the very
// next call.
bool HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::UseGlobal ? S().hitTriggers : q == QueryTriggerInteraction::Collide;
}
}  // namespace

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

glm::vec3 Physics::gravity() { return S().gravity; }
// Does not raise the revision: PhysicsWorld::ApplySettings compares this value with the gravity
// each body last had.
void Physics::gravity(const glm::vec3& g) { S().gravity = g; }
bool Physics::queriesHitTriggers() { return S().hitTriggers; }
void Physics::queriesHitTriggers(bool v) { S().hitTriggers = v; }
unsigned Physics::settingsRevision() { return Revision(); }

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("IgnoreLayerCollision: layer numbers must be 0 to 31 (got " + std::to_string(a) + ", " +
                   std::to_string(b) + ")");
        return;
    }
    auto& m = S().masks;
    if (ignore) {
        // Each layer drops the other's bit: for layers 8 and 9, mask 8 loses 0x200 and mask 9
        // loses 0x100. With a equal to b both lines clear the same bit, and the layer ignores
        // itself.
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
    ++Revision();
}

// An invalid layer reads as not ignored, with no error logged.
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (S().masks[a] & (1u << b)) == 0;
}

// A layer that ignores nothing gives -1, the same bits as AllLayers; an invalid one gives 0.
int Physics::GetLayerCollisionMask(int layer) {
    return ValidLayer(layer) ? static_cast<int>(S().masks[layer]) : 0;
}

void Physics::ResetSettings() {
    S() = Settings{};
    ++Revision();
}

bool Physics::LoadSettings(const nlohmann::json& asset, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "physics settings: " + why;
        return false;
    };
    if (!asset.is_object()) return fail("expected an object");
    // Work on a copy of the current settings, so a failure below leaves them untouched. Keys
    // absent from the asset keep their present values, and "ignore" only adds to pairs already
    // ignored.
    Settings next = S();
    std::array<std::string, 32> names;
    for (int i = 0; i < 32; ++i) names[i] = Layers::LayerToName(i);
    std::vector<std::pair<int, std::string>> newNames;
    if (auto it = asset.find("layers"); it != asset.end()) {
        if (!it->is_object()) return fail("\"layers\" must map layer numbers to names");
        for (auto& [key, value] : it->items()) {
            int layer = -1;
            try {
                std::size_t used = 0;
                layer = std::stoi(key, &used);
                // stoi stops at the first character that is not a digit: "8x" yields 8 with one of
                // two characters used, so it is refused here. Text without a number, or one too
                // large for an int, throws instead.
                if (used != key.size()) layer = -1;
            } catch (...) {
                layer = -1;
            }
            if (!ValidLayer(layer)) return fail("layer \"" + key + "\" is not a number from 0 to 31");
            if (!value.is_string()) return fail("the name of layer " + key + " must be a string");
            // Goes into the local table at once, so "ignore" below can use names this same asset
            // introduces, while Layers still has the old ones.
            names[layer] = value.get<std::string>();
            newNames.emplace_back(layer, names[layer]);
        }
    }
    // Accepts a layer by number, named or not, or by exact name; if two layers share a name, the
    // lowest number wins.
    auto layerOf = [&](const nlohmann::json& v, int& out) {
        if (v.is_number_integer()) {
            out = v.get<int>();
            return ValidLayer(out);
        }
        if (!v.is_string()) return false;
        for (int i = 0; i < 32; ++i)
            if (!names[i].empty() && names[i] == v.get<std::string>()) {
                out = i;
                return true;
            }
        return false;
    };
    if (auto it = asset.find("ignore"); it != asset.end()) {
        if (!it->is_array()) return fail("\"ignore\" must be a list of layer pairs");
        for (const auto& pair : *it) {
            int a = -1, b = -1;
            if (!pair.is_array() || pair.size() != 2)
                return fail("each entry of \"ignore\" must be a pair of layers");
            if (!layerOf(pair[0], a)) return fail("unknown layer " + pair[0].dump() + " in \"ignore\"");
            if (!layerOf(pair[1], b)) return fail("unknown layer " + pair[1].dump() + " in \"ignore\"");
            next.masks[a] &= ~(1u << b);
            next.masks[b] &= ~(1u << a);
        }
    }
    if (auto it = asset.find("gravity"); it != asset.end()) {
        // The size is tested before the elements, since indexing a const JSON array past its end
        // is undefined.
        if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
            !(*it)[2].is_number())
            return fail("\"gravity\" must be three numbers");
        next.gravity = glm::vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
    }
    if (auto it = asset.find("queriesHitTriggers"); it != asset.end()) {
        if (!it->is_boolean()) return fail("\"queriesHitTriggers\" must be true or false");
        next.hitTriggers = it->get<bool>();
    }
    // Nothing can be refused from here on, so names, settings and revision change together.
    for (auto& [layer, name] : newNames) Layers::SetName(layer, name);
    S() = next;
    ++Revision();
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    OverlapSphere(center, radius, found, layerMask, triggers);
    return found;
}

void Physics::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out, int layerMask,
                            QueryTriggerInteraction triggers) {
    // Emptied before the checks, so a reused list never shows an earlier query's results when this
    // one returns early.
    out.clear();
    PhysicsWorld* w = PhysicsWorld::Current();
    // Written as a negation so that a NaN radius is refused along with negative ones; zero is
    // allowed.
    if (!w || !(radius >= 0.0f)) return;
    WorldShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.position = center;
    s.radius = radius;
    w->Overlap(s, layerMask, HitTriggers(triggers), out);
}

std::vector<Collider*> Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    OverlapBox(center, halfExtents, found, orientation, layerMask, triggers);
    return found;
}

void Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, std::vector<Collider*>& out,
                         const glm::quat& orientation, int layerMask, QueryTriggerInteraction triggers) {
    out.clear();
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) return;
    WorldShape s;
    s.kind = ColliderShape::Kind::Box;
    s.position = center;
    // A quaternion that is not of unit length would otherwise not describe a pure rotation.
    s.rotation = glm::normalize(orientation);
    // Half extents of (-1, 2, 3) mean the same box as (1, 2, 3).
    s.halfExtents = glm::abs(halfExtents);
    w->Overlap(s, layerMask, HitTriggers(triggers), out);
}

bool Physics::CheckSphere(const glm::vec3& center, float radius, int layerMask,
                          QueryTriggerInteraction triggers) {
    static std::vector<Collider*> found;  // asked often (ground checks): no list of its own each time
    OverlapSphere(center, radius, found, layerMask, triggers);
    const bool any = !found.empty();
    // Keeps the storage for the next call but no collider pointers, which could outlive their
    // colliders.
    found.clear();
    return any;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) return false;
    static std::vector<RaycastHit> hits;
    // Only the front of the list is read, so the nearest hit has to come first. RaycastAll passes
    // false for the same flag.
    w->Raycast(origin, direction, maxDistance, layerMask, HitTriggers(triggers), true, hits);
    // On a miss the caller's `hit` keeps whatever it held, so it is meaningful only when this
    // returns true.
    if (hits.empty()) return false;
    hit = hits.front();
    hits.clear();
    return true;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    RaycastAll(origin, direction, hits, maxDistance, layerMask, triggers);
    return hits;
}

void Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::vector<RaycastHit>& out,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    out.clear();
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) return;
    w->Raycast(origin, direction, maxDistance, layerMask, HitTriggers(triggers), false, out);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
}

}  // namespace engine
