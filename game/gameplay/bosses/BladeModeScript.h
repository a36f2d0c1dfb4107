#pragma once
// The slicing finish. Each swipe segment places the blade across the screen and cuts whatever
// its plane crosses on the sliceable layers; the halves fly apart. A cut counts 1 (at most one
// every `sliceDelay` real seconds, so one stroke does not count twice), a swipe through thin
// air a quarter; at `totalSwipte` the boss is beaten. Sitting on the boss manager's object is
// what makes a stage end in this finish.
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/slice/MeshSlicer.h"
#include "game/gameplay/bosses/BossSlicingFinish.h"
#include "game/gameplay/events/EventParam.h"

namespace engine {
class Transform;
}

namespace game {

class BladeModeScript : public engine::Component, public BossSlicingFinish {
public:
    // The physics layer the cut halves go to: they fall on the road and touch nothing else.
    static constexpr int kHullLayer = 19;

    int totalSwipte = 7;
    float sliceForce = 200.0f;
    float sliceDelay = 0.2f;                      // real seconds between two counted cuts
    engine::Handle<engine::Transform> cutObject;  // the blade
    engine::Handle<engine::Transform> cutPlane;  // its cutting plane; local x and z scale size the search box
    std::shared_ptr<engine::Material> crossMaterial;
    int layerMask = 0;
    float countSwipe = 0.0f;
    float lastSlice = 0.0f;  // real time of the last counted cut

    void OnEnable() override;
    void OnDisable() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "BladeModeScript"; }

    // Cuts at the blade's current pose and counts the cut or the miss.
    void Slice();
    // One object by the blade's plane; nothing when it has no mesh or the plane misses it.
    std::optional<engine::SlicedHull> SliceObject(
        engine::GameObject& target, const std::shared_ptr<engine::Material>& crossSectionMaterial);
    // A new half: its layer, a body and a collider, and the push away from the cut.
    void AddHullComponents(engine::GameObject& half);

private:
    void HandleSlideDetected(const EventParam& param);
    void HandleAutoWin(const EventParam& param);
    // Turns the blade so that its right axis points along `direction`.
    void AimBlade(const glm::vec3& direction);
};

}  // namespace game
