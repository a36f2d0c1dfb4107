#pragma once
// Turns the touch panel's drag into the two numbers the crowd reads every frame: whether the
// player is holding, and how far (in world units) the finger moved sideways since the hold
// began. Each hold's start is announced on OnBegin so the crowd can remember where it stood.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "game/state/GameState.h"

namespace game {

class HoldAndDragManager : public engine::Component {
public:
    static constexpr float kUnsetX = -1000.0f;  // mousePosX at or below this: no hold origin yet

    static inline engine::Handle<HoldAndDragManager> instance;
    static inline engine::Notification<> OnBegin;

    float offsetX = 0.0f;
    bool isMoving = false;
    float dragDelta = 60.0f;  // designer field: screen pixels per world unit of sideways offset
    float mousePosX = kUnsetX;
    float direction = 0.0f;

    // Readable without an instance: nobody holds when there is no drag manager.
    static bool IsMoving();
    static float OffsetX();
    static float Direction();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "HoldAndDragManager"; }

private:
    void OnDragBegin(glm::vec3 screen);
    void OnDrag(glm::vec3 screen);
    void OnDragEnd(glm::vec3 screen);
    void OnGameStateChanged(GameState current, GameState last, const StateData& data);
};

}  // namespace game
