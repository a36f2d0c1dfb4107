#pragma once
// A prefab read from a JSON file: one object with its children and components. Parsed and
// checked once; every Instantiate builds a fresh copy, whose references point inside the copy.
//
//     auto ally = engine::Resources::LoadPrefab("prefabs/Ally");
//     engine::GameObject* a = ally->Instantiate(crowd->transform());
#include <memory>
#include <string>

#include "engine/content/Json.h"
#include "engine/core/Prefab.h"

namespace engine {

namespace content_detail {
struct Plan;
}

class JsonPrefab final : public Prefab {
public:
    // `path` is the content path it came from (may be empty for prefabs made in code).
    explicit JsonPrefab(std::string path);
    ~JsonPrefab() override;

    // Reads the prefab; false with a message naming `display` (the file), the object and field.
    bool Parse(const Json& doc, const std::string& display, std::string& error);
    // A prefab from JSON text or a value, outside the resource cache (tests, tools).
    static std::shared_ptr<JsonPrefab> FromJson(const Json& doc, const std::string& display,
                                                std::string& error);

    const std::string& name() const override { return name_; }
    const std::string& path() const { return path_; }
    // False while it is still being read (a prefab whose fields name itself sees it so).
    bool ready() const { return plan_ != nullptr; }

    GameObject* Instantiate(Transform* parent = nullptr) const override;
    // Placed at the world pose before any of its components wake.
    GameObject* InstantiateAt(Transform* parent, const glm::vec3& position,
                              const glm::quat& rotation) const override;

    const content_detail::Plan& plan() const { return *plan_; }
    // Drops the parsed objects (and with them any references to other prefabs, itself included).
    void Release();

private:
    GameObject* Build(Transform* parent, const glm::vec3* position, const glm::quat* rotation) const;

    std::string path_;
    std::string name_;
    std::unique_ptr<content_detail::Plan> plan_;
};

}  // namespace engine
