/*
 * Holds a prefab as a parsed plan and turns it into live objects on request. Parse has to succeed
 * before Instantiate or InstantiateAt can give an object; both go through Build, which hands the
 * stored plan to BuildPlan and logs a failure instead of returning its message. Release drops the
 * plan, after which building is refused again.
 */
#include "engine/content/JsonPrefab.h"

#include <filesystem>

#include "engine/content/ScenePlan.h"
#include "engine/core/Log.h"

namespace engine {

JsonPrefab::JsonPrefab(std::string path) : path_(std::move(path)) {
    name_ = std::filesystem::path(path_).stem().string();
}

// Defined here, where Plan is a complete type, because unique_ptr needs that to delete it.
JsonPrefab::~JsonPrefab() = default;

bool JsonPrefab::Parse(const Json& doc, const std::string& display, std::string& error) {
    auto plan = std::make_unique<content_detail::Plan>();
    if (!content_detail::ReadPrefabPlan(doc, display, *plan, error)) return false;
    // Name and plan change only after a successful read, so a failed Parse keeps the earlier ones.
    name_ = plan->nodes.front().name;
    plan_ = std::move(plan);
    return true;
}

std::shared_ptr<JsonPrefab> JsonPrefab::FromJson(const Json& doc, const std::string& display,
                                                 std::string& error) {
    auto p = std::make_shared<JsonPrefab>(std::string());
    if (!p->Parse(doc, display, error)) return nullptr;
    return p;
}

void JsonPrefab::Release() { plan_.reset(); }

GameObject* JsonPrefab::Build(Transform* parent, const glm::vec3* position, const glm::quat* rotation) const {
    if (!plan_) {
        Log::Error("Prefab '" + name_ + "' cannot be instantiated: it is not loaded");
        return nullptr;
    }
    content_detail::Placement where;
    where.parent = parent;
    // A null pointer means "not given" and leaves Placement's own default.
    if (position) where.position = *position;
    if (rotation) where.rotation = *rotation;
    std::string error;
    auto roots = content_detail::BuildPlan(*plan_, nullptr, where, false, error);
    if (!error.empty()) {
        Log::Error("Prefab '" + name_ + "' cannot be instantiated: " + error);
        return nullptr;
    }
    return roots.empty() ? nullptr : roots.front();
}

GameObject* JsonPrefab::Instantiate(Transform* parent) const { return Build(parent, nullptr, nullptr); }

GameObject* JsonPrefab::InstantiateAt(Transform* parent, const glm::vec3& position,
                                      const glm::quat& rotation) const {
    return Build(parent, &position, &rotation);
}

}  // namespace engine
