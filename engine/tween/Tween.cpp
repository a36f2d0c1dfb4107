/*
 * Creates tweens and hands them to the current TweenManager, which does the lookups and ending by
 * key as well. The To overloads differ only in value type and meet in one template that builds a
 * ValueTween. Value and DelayedCall reuse the same machinery with a constant getter and with an
 * empty waiting tween. The manager is looked up on every call, so only tweens in the one current
 * at that moment are found.
 */
#include "engine/tween/Tween.h"

#include "engine/core/BlockPool.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"

namespace engine {

namespace {
// Tweens come from the kept blocks: a fight's pops and fades start one for every hit.
template <class T>
TweenHandle Make(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
    // allocate_shared puts the tween and its reference count in a single block from the allocator.
    // The two functions are moved in, which spares a copy of whatever their lambdas captured.
    return TweenManager::Current().Add(std::allocate_shared<ValueTween<T>>(
        BlockAllocator<ValueTween<T>>{}, std::move(getter), std::move(setter), endValue, duration));
}

// Waits out its duration and changes nothing; the call is its completion.
class WaitTween final : public TweenCore {
public:
    // Overrides none of the value hooks, so only the core's timing and callbacks matter.
    explicit WaitTween(float seconds) : TweenCore(seconds) {}
};
}  // namespace

// A lambda picks its overload by its types: a getter returning a vec3 does not convert to a
// function returning float.
TweenHandle Tween::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                      float duration) {
    return Make<float>(std::move(getter), std::move(setter), endValue, duration);
}
TweenHandle Tween::To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                      glm::vec2 endValue, float duration) {
    return Make<glm::vec2>(std::move(getter), std::move(setter), endValue, duration);
}
TweenHandle Tween::To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                      glm::vec3 endValue, float duration) {
    return Make<glm::vec3>(std::move(getter), std::move(setter), endValue, duration);
}
TweenHandle Tween::To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
                      glm::vec4 endValue, float duration) {
    return Make<glm::vec4>(std::move(getter), std::move(setter), endValue, duration);
}
TweenHandle Tween::To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter,
                      glm::quat endValue, float duration) {
    return Make<glm::quat>(std::move(getter), std::move(setter), endValue, duration);
}

TweenHandle Tween::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    // The getter returns the stored number, so the start is the same whenever the tween begins. No
    // target or id is set here, so ending it by key requires the caller to add one to the handle.
    return Make<float>([from] { return from; }, std::move(onValue), to, duration);
}

TweenHandle Tween::DelayedCall(float seconds, std::function<void()> fn, bool unscaled) {
    // The wait is the tween's duration, not its start delay, so fn runs when the core completes
    // it. Zero or negative seconds become a zero duration, which completes on the first Advance
    // after any delay.
    TweenHandle h =
        TweenManager::Current().Add(std::allocate_shared<WaitTween>(BlockAllocator<WaitTween>{}, seconds));
    return h.SetEase(Ease::Linear).SetUpdate(unscaled).OnComplete(std::move(fn));
}

int Tween::Kill(const TweenKey& targetOrId, bool complete) {
    return TweenManager::Current().Kill(targetOrId, complete);
}
int Tween::Complete(const TweenKey& targetOrId, bool withCallbacks) {
    return TweenManager::Current().Complete(targetOrId, withCallbacks);
}
int Tween::KillAll(bool complete) { return TweenManager::Current().KillAll(complete); }
bool Tween::IsTweening(const TweenKey& targetOrId) { return TweenManager::Current().IsTweening(targetOrId); }

}  // namespace engine
