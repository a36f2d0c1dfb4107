#pragma once
// Components, structs and assets that the content tests load; one of every kind of field.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#if THRONG_TEST_CURVES
#include "engine/tween/AnimationCurve.h"
#endif

namespace contenttest {

enum class Mood { Calm, Angry, Sleepy = 7 };

struct Stats {
    int hp = 10;
    float speed = 1.5f;
};

struct Wave {
    int count = 1;
    float delay = 0.5f;
    engine::Handle<engine::GameObject> spawn;
};

struct GameConfig {
    int goldPerCoin = 1;
    float musicVolume = 0.8f;
    std::vector<std::string> stageIds;
    std::shared_ptr<const engine::Prefab> allyPrefab;
    Mood mood = Mood::Calm;
};

// A struct nobody registers: using it must be reported, not crash.
struct Unregistered {
    int x = 0;
};

// The order of life-cycle calls across objects, and what a component could see when it woke.
struct Journal {
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    static void Clear() { lines().clear(); }
    static int Count(const std::string& line);
};

class Probe : public engine::Component {
public:
    float f = 0.25f;
    double d = 2.0;
    int i = 3;
    std::uint8_t small = 8;
    unsigned u = 4;
    bool b = false;
    std::string s = "hello";
    Mood mood = Mood::Calm;
    glm::vec2 v2{1, 2};
    glm::vec3 v3{0};
    glm::vec4 colour{1, 1, 1, 1};
    glm::ivec2 cell{0, 0};
    glm::quat q{1, 0, 0, 0};
    std::vector<float> floats;
    std::vector<std::string> names;
    std::vector<Mood> moods;
    std::vector<bool> flags;
    std::vector<glm::vec3> points;
    Stats stats;
    std::vector<Wave> waves;
    engine::Handle<engine::GameObject> target;
    engine::Handle<Probe> buddy;
    engine::Handle<engine::Transform> anchor;
    engine::Handle<engine::Component> anyComponent;
    Probe* raw = nullptr;
    std::vector<engine::Handle<engine::GameObject>> group;
    std::shared_ptr<const engine::Prefab> prefab;
    std::vector<std::shared_ptr<const engine::Prefab>> prefabs;
    engine::AssetRef<GameConfig> config;
    std::shared_ptr<GameConfig> configShared;
#if THRONG_TEST_CURVES
    engine::AnimationCurve curve;
#endif

    // What this probe saw when it woke: whether its references were already in place.
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    bool sawTargetAtAwake = false;
    bool sawBuddyAtAwake = false;
    glm::vec3 positionAtAwake{0.0f};
    int awakes = 0;
};

// Another component type, so references can ask for a type an object lacks.
class Marker : public engine::Component {
public:
    int id = 0;
    const std::string& label() const { return label_; }

private:
    THRONG_CONTENT_FRIEND(Marker);
    std::string label_ = "none";  // a private designer field
};

class Unit : public engine::Component {
public:
    int hp = 5;
    float armour = 0.0f;
};

class Soldier : public Unit {
public:
    std::string rank = "private";
};

// An abstract component type: registered (its subclasses share its fields) but never placed.
class Shape : public engine::Component {
public:
    virtual float Area() const = 0;
    float scale = 1.0f;
};

// Made only to be registered with a field of an unregistered type.
class Faulty : public engine::Component {
public:
    Unregistered bad;
};

// Its constructor throws when told to: a load must fail cleanly.
class Fragile : public engine::Component {
public:
    static inline bool explode = false;
    Fragile();
    int n = 0;
};

void RegisterContentTestTypes();

}  // namespace contenttest
