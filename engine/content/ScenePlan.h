#pragma once
// A scene or prefab file, read and checked but not yet built: the objects with their template
// components and the references between them. Reading a whole file into a plan before making
// anything is what lets a bad file fail without leaving half a scene behind, and what lets a
// prefab be parsed once and built many times.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/FieldTypes.h"
#include "engine/content/Json.h"
#include "engine/content/Registry.h"

namespace engine {
class Scene;
class GameObject;
class Transform;
}  // namespace engine

namespace engine::content_detail {

struct PlanComponent {
    const ComponentInfo* info = nullptr;
    std::unique_ptr<Component> component;  // holds the file's field values
    bool enabled = true;
};

struct PlanNode {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    int parent = -1;
    std::vector<int> children;
    std::vector<PlanComponent> components;
};

// A reference field, resolved to the node it points at.
struct PlanReference {
    int node = -1;
    int component = -1;
    std::string fieldPath;
    std::vector<Locator> steps;
    const ReferenceKind* kind = nullptr;
    int target = -1;
};

struct Plan {
    std::vector<PlanNode> nodes;  // parents come before their children
    std::vector<int> roots;
    std::vector<PlanReference> references;
};

// {"objects": [...]} -> a plan. `display` names the file in messages.
bool ReadScenePlan(const Json& doc, const std::string& display, Plan& out, std::string& error);
// One object (with children) -> a plan with one root.
bool ReadPrefabPlan(const Json& doc, const std::string& display, Plan& out, std::string& error);

struct Placement {
    Transform* parent = nullptr;
    std::optional<glm::vec3> position;  // a world pose for the roots, set before they wake
    std::optional<glm::quat> rotation;
};

// Makes the plan's objects in `scene`: every object exists with its fields and references set
// before any of them wakes; then the roots take their active flags (Awake/OnEnable follow the
// engine's rules). With `consume` the plan's components are moved in (the plan is spent);
// otherwise fresh copies are made. Returns the roots; on failure none and `error`.
std::vector<GameObject*> BuildPlan(Plan& plan, Scene* scene, const Placement& where, bool consume,
                                   std::string& error);

}  // namespace engine::content_detail
