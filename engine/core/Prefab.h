#pragma once
// An object template: something that can make fresh copies of a game object tree.
// The content layer gives JSON prefabs; tests may build one from a function.
#include <functional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;
class Transform;

class Prefab {
public:
    virtual ~Prefab() = default;
    virtual const std::string& name() const = 0;
    // Makes a new instance under `parent` (or at the root of the active scene), active as the
    // template says. Returns nullptr (with a logged error) when it cannot.
    virtual GameObject* Instantiate(Transform* parent = nullptr) const = 0;
    // Makes an instance already placed at a world pose. The default places it after it is made
    // (so its Awake sees the template's pose); loaders that can, override it to place it first.
    virtual GameObject* InstantiateAt(Transform* parent, const glm::vec3& position,
                                      const glm::quat& rotation) const;
};

// A prefab made by a function; handy in tests and for objects built in code.
class FunctionPrefab : public Prefab {
public:
    FunctionPrefab(std::string name, std::function<GameObject*(Transform* parent)> make)
        : name_(std::move(name)), make_(std::move(make)) {}
    const std::string& name() const override { return name_; }
    GameObject* Instantiate(Transform* parent = nullptr) const override { return make_(parent); }

private:
    std::string name_;
    std::function<GameObject*(Transform*)> make_;
};

// Instantiate a prefab and place it (world position and rotation).
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
