/*
 * Runs the one toast on screen. The static show calls pass Ready() and meet in the five-argument
 * Show(), which picks icon and sound, then refreshes, cross-fades or slides in depending on
 * Status, and starts AutoHide(). That routine counts elapsedTime down and slides the bar away;
 * Hide() merely ends the count. Status does not change until the slide out has finished, so
 * slideOut_ is what tells a leaving toast from a resting one. The state is static and outlives the
 * component, which is why Awake() resets it.
 */
#include "game/ui/framework/UIToast.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIAnimation.h"
#include "game/ui/framework/UIManager.h"

namespace game {

namespace {

constexpr float kSwapFade = 0.15f;
constexpr float kSlide = 0.125f;
constexpr float kSlideInDelay = 0.05f;

// For "  Hi \n" the first kept index is 2 and the last is 3, so substr(2, 2) gives "Hi". A string
// of nothing but white space comes back empty, and Show() treats it as having no text.
std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\f\v";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// A tween of a rect transform's anchored position, on the real clock.
engine::TweenHandle Slide(engine::RectTransform* rect, glm::vec2 to, float duration) {
    // The tween may outlive the transform, so it holds a handle and checks it at each read and
    // write instead of keeping the raw pointer.
    engine::Handle<engine::RectTransform> r(rect);
    return engine::Tween::To([r] { return r ? r->anchoredPosition() : glm::vec2(0.0f); },
                             [r](glm::vec2 v) {
                                 if (r) r->anchoredPosition(v);
                             },
                             to, duration)
        .SetTarget(rect)
        .SetUpdate(true);
}

// Runs on the real clock like Slide(). The group is set as the target so that Show() can find and
// end a running fade through Tween::Kill().
engine::TweenHandle Fade(engine::CanvasGroup* group, float to, float duration) {
    engine::Handle<engine::CanvasGroup> g(group);
    return engine::Tween::To([g] { return g ? g->alpha() : 0.0f; },
                             [g](float v) {
                                 if (g) g->alpha(v);
                             },
                             to, duration)
        .SetTarget(group)
        .SetUpdate(true);
}

}  // namespace

THRONG_ENUM_NAMES(UIToast::ToastType, THRONG_UI_TOAST_TYPES, const char* UIToast::ToastTypeName, "Unknown")

bool UIToast::Ready(const char*) {
    // Without a live toast, before Awake() or after OnDestroy(), the calls that ask here only log
    // a warning and the message is dropped.
    if (instance) return true;
    engine::Log::Warning("[UIToast]  instance NULL");
    return false;
}

void UIToast::ShowNotice(const std::string& mes) {
    if (Ready("ShowNotice")) instance->Show(mes, ToastType::Notification, 3.0f, nullptr, "");
}
void UIToast::ShowError(const std::string& mes) {
    if (Ready("ShowError")) instance->Show(mes, ToastType::Error, 5.0f, nullptr, "");
}
void UIToast::ShowUnlock(const std::string& mes, engine::SpriteRef sprite) {
    if (Ready("ShowUnlock")) instance->Show(mes, ToastType::Unlock, 5.0f, std::move(sprite), "");
}
void UIToast::ShowLoading(const std::string& mes, float timeAutoHide, engine::SpriteRef icon) {
    if (Ready("ShowLoading")) instance->Show(mes, ToastType::Loading, timeAutoHide, std::move(icon), "");
}
void UIToast::Show(const std::string& mes, engine::SpriteRef icon, ToastType type, float timeAutoHide) {
    if (Ready("Show")) instance->Show(mes, type, timeAutoHide, std::move(icon), "");
}

// The argument has no effect. elapsedTime is shared, so this ends whichever message is up, a
// loading one included.
void UIToast::Hide(bool /*active*/) {
    if (!Ready("Hide")) return;
    // The running auto-hide routine sees no time left and takes the toast away.
    elapsedTime = 0.0f;
}

engine::SpriteRef UIToast::IconNotification() { return instance ? instance->iconNotification : nullptr; }
engine::SpriteRef UIToast::IconError() { return instance ? instance->iconError : nullptr; }
engine::SpriteRef UIToast::IconUnlock() { return instance ? instance->iconUnlock : nullptr; }
engine::SpriteRef UIToast::IconTip() { return instance ? instance->iconTip : nullptr; }

// A Status of IsShow left by an earlier toast would send the first message down the fade path, and
// the bar would never slide in.
void UIToast::Awake() {
    instance = this;
    elapsedTime = 0.0f;
    toastType = ToastType::Notification;
    Status = UIAnimStatus::IsHide;
}

void UIToast::Start() {
    // The button goes straight to Hide(), so unlike Close() it also ends a loading toast.
    if (closeButton) closeButton->onClick.AddListener([] { Hide(true); });
    // A message may come before this first frame (the start-up loading toast does): its bar and
    // cover are already up and stay up; only an idle toast is put away.
    if (Status == UIAnimStatus::IsHide) {
        if (deActive) deActive->SetActive(false);
        if (contentTransform) contentTransform->gameObject()->SetActive(false);
    }
    if (mainTransform) mainTransform->anchoredPosition(UIManager::startAnchoredPosition2D);
}

void UIToast::OnDestroy() {
    // Only the registered toast clears the handle; a newer one that has already taken over in
    // Awake() stays registered.
    if (instance.get() == this) instance.reset();
}

// The label is switched on in both cases. A message without text is kept out of sight by the alpha
// of `contents`, which the callers set to 0.
void UIToast::ShowText(bool hasText) {
    if (message) message->enabled(true);
    if (horizontalLayoutGroup) horizontalLayoutGroup->enabled(hasText);
}

void UIToast::Show(const std::string& mes, ToastType type, float timeAutoHide, engine::SpriteRef icon,
                   std::string soundEffect) {
    toastType = type;
    // Set before the check for a repeated message, so a repeat also gives the routine already
    // running a fresh count.
    elapsedTime = timeAutoHide;

    // The icon of this kind (or the one given); it goes up together with the text.
    engine::SpriteRef sprite = icon;
    // An icon from the caller skips this switch and with it the sound of the kind; soundEffect
    // then stays as it was passed in.
    if (!icon && iconImage) {
        switch (type) {
            case ToastType::Loading:
                sprite = iconLoading;
                break;
            case ToastType::Notification:
                sprite = iconNotification;
                if (!soundNotification.empty()) soundEffect = soundNotification;
                break;
            case ToastType::Error:
                sprite = iconError;
                if (!soundError.empty()) soundEffect = soundError;
                break;
            case ToastType::Unlock:
                sprite = iconUnlock;
                if (!soundUnlock.empty()) soundEffect = soundUnlock;
                break;
        }
    }
    engine::Handle<engine::Image> iconHandle = iconImage;
    // Captures by value because the swap runs it only after the old content has faded out, when
    // this call has long returned. A null sprite leaves the current picture in place.
    auto showIcon = [iconHandle, sprite] {
        if (iconHandle && sprite) iconHandle->sprite(sprite);
    };
    // PlaySound comes first when it is set, and the hook in UIAnimation is the fallback. With
    // neither set the toast is silent.
    if (!soundEffect.empty()) {
        if (PlaySound)
            PlaySound(soundEffect);
        else if (UIAnimation::SoundPlay)
            UIAnimation::SoundPlay(soundEffect);
    }

    const std::string text = Trim(mes);
    const bool hasText = !text.empty();
    // The same text on a resting toast needs no animation. The slideOut_ test matters because
    // Status can still be IsShow while the bar leaves; a repeat must then go on and bring it back.
    if (Status == UIAnimStatus::IsShow && message && message->text() == text && !slideOut_.IsActive()) {
        engine::Log::Warning("Sample mes... return");
        showIcon();
        return;
    }

    // elapsedTime is shared, so two routines running at once would both subtract from it and the
    // toast would leave in half its time.
    if (autoHide_) StopRoutine(autoHide_);
    autoHide_ = {};

    // A toast sliding away counts as gone: bring it back in rather than letting the slide's end
    // switch the new message off.
    if (slideOut_.IsActive()) {
        // Killed without completing: its completion would switch the content off and set Status
        // itself. Setting IsHide here sends the message down the slide-in path below.
        slideOut_.Kill(false);
        slideOut_ = {};
        Status = UIAnimStatus::IsHide;
    }

    engine::Handle<UIToast> self(this);
    // Taken by a toast still sliding in as well as by a resting one: the bar keeps its place and
    // only its content is exchanged.
    if (Status != UIAnimStatus::IsHide) {
        if (contents) {
            engine::Tween::Kill(contents.get(), true);
            // The old icon and text leave together; the new ones come in together.
            Fade(contents.get(), 0.0f, kSwapFade).OnComplete([self, text, hasText, showIcon] {
                if (!self) return;
                showIcon();
                if (self->message) {
                    // The text changes while the group is at alpha 0, so the player doesn't see
                    // the exchange. Label and layout group stay off until the fade in starts.
                    self->message->text(text);
                    self->message->enabled(false);
                }
                if (self->horizontalLayoutGroup) self->horizontalLayoutGroup->enabled(false);
                if (!self->contents) return;
                Fade(self->contents.get(), hasText ? 1.0f : 0.0f, kSwapFade)
                    .OnStart([self, hasText] {
                        if (self) self->ShowText(hasText);
                    })
                    .OnComplete([self, hasText] {
                        if (self) self->ShowText(hasText);
                    });
            });
        } else {
            showIcon();
            if (message) message->text(text);
        }
    } else {
        // The icon can go up at once here, since there is no old content to fade out first.
        showIcon();
        Status = UIAnimStatus::IsAnimationShow;
        if (contentTransform) {
            contentTransform->gameObject()->SetActive(true);
            engine::Tween::Kill(contentTransform.get(), true);
        }
        if (message) {
            message->text(text);
            message->enabled(false);
        }
        if (horizontalLayoutGroup) horizontalLayoutGroup->enabled(false);
        if (contentTransform) {
            // Puts the bar back at its starting point, so one caught halfway through sliding out
            // makes the full slide in again.
            if (contentStartPos) contentTransform->anchoredPosition(contentStartPos->anchoredPosition());
            Slide(contentTransform.get(), UIManager::startAnchoredPosition2D, kSlide)
                .SetDelay(kSlideInDelay)
                .OnStart([self, hasText] {
                    if (!self) return;
                    if (self->contents) self->contents->alpha(hasText ? 1.0f : 0.0f);
                    self->ShowText(hasText);
                })
                .OnComplete([self, hasText] {
                    if (!self) return;
                    self->ShowText(hasText);
                    // Only now does a repeated message count as a repeat; one that comes during
                    // the slide goes through the swap above.
                    Status = UIAnimStatus::IsShow;
                });
        } else {
            Status = UIAnimStatus::IsShow;
        }
    }

    autoHide_ = StartRoutine(AutoHide(true));
    // The cover follows the latest kind: an error that replaces a loading toast takes the cover
    // down.
    if (deActive) deActive->SetActive(type == ToastType::Loading);
}

// Waits frame by frame until the time is used up: 3 s at 0.02 s a frame is about 150 frames.
// Because it reads elapsedTime anew on each pass, Show() can extend the wait and Hide() can cut it
// short.
engine::Routine UIToast::AutoHide(bool active) {
    while (elapsedTime > 0.0f) {
        elapsedTime -= engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    // The cover drops before the slide out begins, so the screen is usable again while the bar is
    // still leaving.
    if (deActive) deActive->SetActive(!active);
    engine::Handle<UIToast> self(this);
    auto finish = [self] {
        // Set outside the check on `self` because Status is static and has to be reset even if the
        // component is gone.
        Status = UIAnimStatus::IsHide;
        if (self) {
            self->slideOut_ = {};
            if (self->contentTransform) self->contentTransform->gameObject()->SetActive(false);
        }
    };
    // A slide out needs both the bar and its starting point; without either the toast is put away
    // at once.
    if (contentTransform && contentStartPos) {
        slideOut_ =
            Slide(contentTransform.get(), contentStartPos->anchoredPosition(), kSlide).OnComplete(finish);
    } else {
        finish();
    }
}

// Goes by the kind of the latest message, which Show() stores even when the message is a repeat.
void UIToast::Close() {
    if (toastType != ToastType::Loading) Hide(true);
}

void UIToast::Test() {
    static const char* samples[] = {"With music we are the one!",
                                    "Let's the music!",
                                    "Let's the music!",
                                    "",
                                    "Got music!?",
                                    "Touching heaven on frequency!",
                                    "Oops... Don't do that! Touching...!"};
    constexpr int count = static_cast<int>(sizeof(samples) / sizeof(samples[0]));
    // indexTest is a public field and may hold anything, so it is brought into range before use.
    // Of the seven samples, index 6 wraps round to 0.
    if (indexTest < 0 || indexTest >= count) indexTest = 0;
    Show(samples[indexTest]);
    indexTest = (indexTest + 1) % count;
}

}  // namespace game
