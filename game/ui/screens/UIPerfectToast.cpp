/*
 * Puts up a short message and takes it down again on a timer. Show sets the words at once, then
 * reaches Appear either directly or through the RunShow routine, which can first wait for a
 * running animation. Appear starts the show and the timer that ends it.
 */
#include "game/ui/screens/UIPerfectToast.h"

#include "engine/content/Registry.h"
#include "engine/tween/Tween.h"

namespace game {

THRONG_COMPONENT(UIPerfectToast, field("text", &UIPerfectToast::text), field("anim", &UIPerfectToast::anim));

void UIPerfectToast::Awake() {
    if (!anim) anim = GetComponent<UIAnimation>();
    if (!text) text = GetComponentInChildren<engine::Text>(true);
}

void UIPerfectToast::Show(const std::string& mes, float timeAutoHide, bool waitAnimation, glm::vec4 color) {
    message_ = mes;
    ++shownCount_;
    if (text) {
        text->text(mes);
        if (color != glm::vec4(0.0f)) text->color(color);
    }
    if (!anim) {
        // Nothing to slide: just put the words up and take them down again on time.
        gameObject()->SetActive(true);
        // Without an animation Appear does no more than start the timer, whose end switches the
        // object off.
        Appear(timeAutoHide);
        return;
    }
    // The routine runs beside the UI (the toast itself may be inactive while hidden).
    if (UIAnimation::StartRoutineHook)
        UIAnimation::StartRoutineHook(
            RunShow(engine::Handle<UIPerfectToast>(this), waitAnimation, timeAutoHide));
    else
        Appear(timeAutoHide);
}

engine::Routine UIPerfectToast::RunShow(engine::Handle<UIPerfectToast> self, bool waitAnimation,
                                        float timeAutoHide) {
    // The handle is tested again after each frame's wait, because the toast may be destroyed
    // meanwhile.
    if (waitAnimation)
        while (self && self->anim && self->anim->IsAnimation()) co_await engine::NextFrame{};
    if (self) self->Appear(timeAutoHide);
}

void UIPerfectToast::Appear(float timeAutoHide) {
    if (anim) anim->Show(nullptr, nullptr, true);
    // The hide still pending from an earlier message would cut this one short: a 1.5 s toast
    // appearing 1 s after another stays until 2.5 s, not 1.5 s.
    autoHide_.Kill();
    engine::Handle<UIPerfectToast> self(this);
    autoHide_ = engine::Tween::DelayedCall(
        timeAutoHide,
        [self] {
            if (!self) return;
            if (self->anim)
                self->anim->Hide();
            else
                self->gameObject()->SetActive(false);
        },
        /*unscaled=*/true);
}

}  // namespace game
