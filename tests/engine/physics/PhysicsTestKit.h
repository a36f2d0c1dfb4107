#pragma once
// Small helpers shared by the physics tests: a component that writes down every contact it
// hears, and one that walks its body along a line step by step.
#include <algorithm>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ICollisionHandler.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

// "Enter Zone", "Stay Zone", "Exit Zone", "CollisionEnter Ground" ... with the x of the
// recorder's object at that moment.
struct Heard {
    std::string what;
    float x;
};

class Recorder : public engine::Component, public engine::ITriggerHandler, public engine::ICollisionHandler {
public:
    std::vector<Heard> heard;
    std::vector<engine::Collision> collisions;

    void OnTriggerEnter(engine::Collider& other) override { Note("Enter", other); }
    void OnTriggerStay(engine::Collider& other) override { Note("Stay", other); }
    void OnTriggerExit(engine::Collider& other) override { Note("Exit", other); }
    void OnCollisionEnter(const engine::Collision& c) override { NoteCollision("CollisionEnter", c); }
    void OnCollisionExit(const engine::Collision& c) override { NoteCollision("CollisionExit", c); }

    int Count(const std::string& prefix) const {
        int n = 0;
        for (auto& h : heard) n += h.what.rfind(prefix, 0) == 0;
        return n;
    }
    // The kinds heard, in order, with runs of Stay folded: "Enter Zone,Stay Zone,Exit Zone".
    std::string Road() const {
        std::string out;
        std::string last;
        for (auto& h : heard) {
            if (h.what == last && h.what.rfind("Stay", 0) == 0) continue;
            if (!out.empty()) out += ",";
            out += h.what;
            last = h.what;
        }
        return out;
    }
    const Heard* First(const std::string& what) const {
        for (auto& h : heard)
            if (h.what == what) return &h;
        return nullptr;
    }

private:
    void Note(const char* kind, engine::Collider& other) {
        heard.push_back({std::string(kind) + " " + other.gameObject()->name(), transform()->position().x});
    }
    void NoteCollision(const char* kind, const engine::Collision& c) {
        heard.push_back({std::string(kind) + " " + c.gameObject->name(), transform()->position().x});
        collisions.push_back(c);
    }
};

// Moves its object by `step` every fixed step: through its kinematic body when it has one,
// else by setting the transform (a collider without a body moved by a script).
class Walker : public engine::Component {
public:
    glm::vec3 step{0.25f, 0.0f, 0.0f};
    void FixedUpdate() override {
        glm::vec3 next = transform()->position() + step;
        if (auto* rb = GetComponent<engine::Rigidbody>())
            rb->MovePosition(next);
        else
            transform()->position(next);
    }
};

// The names of the colliders' objects, sorted and joined with commas: what a query found.
inline std::string Names(const std::vector<engine::Collider*>& found) {
    std::vector<std::string> names;
    for (engine::Collider* c : found) names.push_back(c->gameObject()->name());
    std::sort(names.begin(), names.end());
    std::string out;
    for (auto& n : names) out += (out.empty() ? "" : ",") + n;
    return out;
}

}  // namespace physics_test
