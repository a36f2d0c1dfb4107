#pragma once
// Follows the fingers: shows the drag marker (an anchor where the finger went down, a point
// that follows it within dragDistance), works out a joystick-like drag direction and speed, and
// publishes taps, touch-downs and touch-ups for any feature that wants them.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "game/gameplay/crowd/TouchScreenDepth.h"

namespace engine {
class Finger;
}

namespace game {

class InputManager : public engine::Component {
public:
    // Taps in this corner (pixels from the bottom-left) belong to the debug corner, not the game.
    static constexpr float kDeadCornerSize = 80.0f;

    static inline engine::Handle<InputManager> instance;
    static inline engine::Notification<> OnTapHandle;
    static inline engine::Notification<> OnTouchDown;
    static inline engine::Notification<> OnTouchUp;

    // ---- Designer fields.
    engine::Handle<engine::Image> dragAnchorImg;
    engine::Handle<engine::Image> dragPointImg;
    float dragDistance = 1.5f;  // world units the point marker may stray from the anchor
    TouchScreenDepth ScreenDepth;

    // ---- Run-time state.
    glm::vec2 dragAnchorOriginal{0.0f};  // the markers' rest position (anchored)
    engine::Handle<engine::Transform> dragAnchorTf;
    engine::Handle<engine::Transform> dragPointTf;
    glm::vec3 director{0.0f};

    float fingerDelta() const { return fingerDelta_; }
    void fingerDelta(float v) { fingerDelta_ = v; }
    float speed() const { return speed_; }
    void speed(float v) { speed_ = v; }
    float dragAnchorImgAlpha() const { return dragAnchorImgAlpha_; }
    void dragAnchorImgAlpha(float v) { dragAnchorImgAlpha_ = v; }
    float dragPointImgAlpha() const { return dragPointImgAlpha_; }
    void dragPointImgAlpha(float v) { dragPointImgAlpha_ = v; }
    float lastFingerTapAge() const { return lastFingerTapAge_; }
    void lastFingerTapAge(float v) { lastFingerTapAge_ = v; }
    // Fraction of dragDistance under which a held finger counts as standing still.
    float minSpeed() const { return minSpeed_; }
    void minSpeed(float v) { minSpeed_ = v; }

    static glm::vec3 Director();
    static float Speed();
    static bool IsMoving() { return Speed() >= 0.15f; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "InputManager"; }

private:
    void HandleFingerDown(engine::Finger& finger);
    void HandleFingerUpdate(engine::Finger& finger);
    void HandleFingerUp(engine::Finger& finger);
    void HandleFingerTap(engine::Finger& finger);

    float fingerDelta_ = 0.0f;
    float speed_ = 0.0f;
    float dragAnchorImgAlpha_ = 1.0f;
    float dragPointImgAlpha_ = 1.0f;
    float lastFingerTapAge_ = 0.0f;
    float minSpeed_ = 0.0f;
    bool subscribed_ = false;
};

}  // namespace game
