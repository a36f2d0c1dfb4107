/*
 * Turns finger events into a joystick-like direction and speed, which other code polls through
 * static getters, and into tap, touch-down and touch-up notifications. Awake publishes the
 * instance and caches what the markers look like at rest; Start then hooks the finger handlers,
 * which OnDestroy unhooks. During Play a finger update places the markers and sets the speed to 0
 * or 1, and lifting a finger hides the markers and zeroes both values.
 */
#include "game/gameplay/crowd/InputManager.h"

#include "engine/content/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Finger.h"
#include "engine/input/TouchInput.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(InputManager, field("dragAnchorImg", &InputManager::dragAnchorImg),
                 field("dragPointImg", &InputManager::dragPointImg),
                 field("dragDistance", &InputManager::dragDistance),
                 field("ScreenDepth", &InputManager::ScreenDepth), THRONG_PROPERTY(InputManager, minSpeed));

namespace {

void SetAlpha(engine::Image* image, float alpha) {
    if (!image) return;
    glm::vec4 c = image->color();
    c.a = alpha;
    image->color(c);
}

// Tweens are killed under two targets, the transform and the image itself, because either may be
// the object a tween was started on.
void KillTweensOn(engine::Image* image) {
    if (!image) return;
    engine::Tween::Kill(image->transform());
    engine::Tween::Kill(image);
}

}  // namespace

// Returns zero when there is no live instance, so callers may poll it before Awake or after
// OnDestroy.
glm::vec3 InputManager::Director() {
    InputManager* m = instance.get();
    return m ? m->director : glm::vec3(0.0f);
}

float InputManager::Speed() {
    InputManager* m = instance.get();
    return m ? m->speed_ : 0.0f;
}

void InputManager::Awake() {
    instance = this;
    if (engine::Image* anchor = dragAnchorImg.get()) {
        dragAnchorTf = anchor->transform();
        // The designed alpha has to be saved here, since HandleFingerUp sets the image's alpha to
        // 0 and HandleFingerUpdate needs the old value to show it again.
        dragAnchorImgAlpha_ = anchor->color().a;
        // The rest spot is centred across the screen at the anchor's height.
        dragAnchorOriginal =
            glm::vec2(0.0f, engine::RectTransform::Of(anchor->gameObject())->anchoredPosition().y);
    }
    if (engine::Image* point = dragPointImg.get()) {
        dragPointTf = point->transform();
        dragPointImgAlpha_ = point->color().a;
    }
}

void InputManager::Start() {
    engine::Time::targetFrameRate(60);
    engine::TouchInput::OnFingerTap.Add(engine::Bind<&InputManager::HandleFingerTap>(this));
    engine::TouchInput::OnFingerUpdate.Add(engine::Bind<&InputManager::HandleFingerUpdate>(this));
    engine::TouchInput::OnFingerUp.Add(engine::Bind<&InputManager::HandleFingerUp>(this));
    engine::TouchInput::OnFingerDown.Add(engine::Bind<&InputManager::HandleFingerDown>(this));
    subscribed_ = true;
}

// The input service lives as long as its scene; when it does go, the finger library must not
// keep calling it.
void InputManager::OnDestroy() {
    // The flag is set only in Start, so an object destroyed before Start ran has nothing to
    // remove.
    if (subscribed_) {
        engine::TouchInput::OnFingerTap.Remove(engine::Bind<&InputManager::HandleFingerTap>(this));
        engine::TouchInput::OnFingerUpdate.Remove(engine::Bind<&InputManager::HandleFingerUpdate>(this));
        engine::TouchInput::OnFingerUp.Remove(engine::Bind<&InputManager::HandleFingerUp>(this));
        engine::TouchInput::OnFingerDown.Remove(engine::Bind<&InputManager::HandleFingerDown>(this));
        subscribed_ = false;
    }
    // Cleared only if it still points here, so a newer instance that took over in its own Awake is
    // kept.
    if (instance.get() == this) instance.reset();
}

// Published in every game state, unlike taps, which are passed on only during Play.
void InputManager::HandleFingerDown(engine::Finger&) { OnTouchDown.Invoke(); }

void InputManager::HandleFingerUpdate(engine::Finger& finger) {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    const glm::vec3 start = ScreenDepth.Convert(finger.startScreenPosition);
    glm::vec3 current = ScreenDepth.Convert(finger.screenPosition);

    // A tween still running on the marker could overwrite the position and alpha set below.
    KillTweensOn(dragPointImg.get());
    SetAlpha(dragPointImg.get(), dragPointImgAlpha_);

    // The point marker stays on a leash of dragDistance around where the finger went down.
    const float stray = glm::length(current - start);
    // With dragDistance 1.5, a finger 3 right and 4 up of its start has stray 5 and direction
    // (0.6, 0.8), so the marker stops at (0.9, 1.2) from the start. The 1e-5 check avoids dividing
    // by zero when dragDistance is itself about zero.
    if (stray >= dragDistance) {
        const glm::vec3 dir = stray > 1e-5f ? (current - start) / stray : glm::vec3(0.0f);
        current = start + dir * dragDistance;
    }
    if (engine::Transform* point = dragPointTf.get()) point->position(current);

    // Uses the distance measured before the clamp. With minSpeed 0.2 and dragDistance 1.5,
    // anything under 0.3 counts as standing still; director then keeps its last value and only the
    // speed drops to 0.
    if (stray < minSpeed_ * dragDistance) {
        speed_ = 0.0f;
        return;
    }
    speed_ = 1.0f;
    engine::Transform* anchor = dragAnchorTf.get();
    engine::Transform* point = dragPointTf.get();
    if (anchor && point) {
        const glm::vec3 a = anchor->position();
        const glm::vec3 p = point->position();
        // Up on the screen becomes forward in the world: marker y goes into z, and y stays 0. The
        // vector is not normalised, so its length follows the drag.
        director = glm::vec3(p.x - a.x, 0.0f, p.y - a.y);
    }
    KillTweensOn(dragAnchorImg.get());
    if (anchor) anchor->position(start);
    SetAlpha(dragAnchorImg.get(), dragAnchorImgAlpha_);
}

// Has no state check, so a finger lifted after Play has ended still hides the markers and stops
// the movement.
void InputManager::HandleFingerUp(engine::Finger&) {
    for (engine::Image* marker : {dragAnchorImg.get(), dragPointImg.get()}) {
        if (!marker) continue;
        engine::RectTransform::Of(marker->gameObject())->anchoredPosition(dragAnchorOriginal);
        SetAlpha(marker, 0.0f);
    }
    lastFingerTapAge_ = 0.0f;
    director = glm::vec3(0.0f);
    speed_ = 0.0f;
    // Invoked last, so listeners that read Speed or Director already see zero.
    OnTouchUp.Invoke();
}

void InputManager::HandleFingerTap(engine::Finger& finger) {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    const glm::vec2 at = finger.screenPosition;
    // Both coordinates must be under 80 to drop the tap: (79, 79) is ignored, while (50, 300) goes
    // through.
    if (at.y < kDeadCornerSize && at.x < kDeadCornerSize) return;
    OnTapHandle.Invoke();
}

}  // namespace game
