#pragma once
// Coins that fly across the screen: each one starts near a point, scatters a little and homes in
// on a target, arriving when its lifetime ends. The coin counter sends them from where the coins
// were won to the purse.
//
//   particle->Emit(6, fromTransform, counterTransform);
//
// Coins live on the UI canvas as small images under this object, kept and reused. A point that
// is not on a canvas (a coin in the 3D scene) is taken to the screen through the camera.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace game {

class ParticleLockAt : public engine::Component {
public:
    // ---- Designer fields.
    float startLifetime = 1.0f;                        // seconds from emission to arrival
    std::shared_ptr<const engine::Prefab> coinPrefab;  // the look of one coin; a gold square when none
    glm::vec2 coinSize{56.0f, 56.0f};
    glm::vec4 coinColor{1.0f, 0.82f, 0.2f, 1.0f};
    float spread = 140.0f;  // how far (canvas units) a coin scatters before it turns home
    engine::Handle<engine::Camera> worldCamera;  // for points in the 3D scene; the main camera when empty

    // Sends `count` coins from `from` to `target` (either may be missing: nothing is sent).
    void Emit(int count, engine::Transform* from, engine::Transform* target);

    // Coins in flight now, and coins sent since the component was made.
    int aliveCount() const;
    int emittedCount() const { return emitted_; }

    void Update() override;
    void OnDisable() override;
    std::string typeName() const override { return "ParticleLockAt"; }

private:
    struct Flight {
        engine::Handle<engine::GameObject> coin;
        engine::Handle<engine::Transform> target;
        glm::vec3 start{0.0f};
        glm::vec3 bend{0.0f};  // the control point of the curve home
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    glm::vec3 ScreenPointOf(engine::Transform* t) const;
    engine::GameObject* TakeCoin();
    void Release(Flight& f);

    std::vector<Flight> flights_;
    std::vector<engine::Handle<engine::GameObject>> idle_;
    int emitted_ = 0;
};

}  // namespace game
