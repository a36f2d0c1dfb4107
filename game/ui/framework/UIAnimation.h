#pragma once
// Shows and hides a piece of UI (a screen, popup, menu, toast or plain element) with a slide or
// a fade, keeps its four-valued status, passes the show and hide on to its direct children that
// animate too, and fires designer-set events at the start and end of each animation.
//
// It never tweens, starts routines or keeps screen lists itself: all of that goes through the
// static hooks below, which the UI manager installs when it is created. Tests install their own.
//
//   screen->Show(onStart, onShown, /*playback=*/true);
//   screen->Hide([] { /* gone */ });
//
// A show or hide that has nothing to do (already shown, already hidden, or dropped because a
// screen or popup of the same kind is still sliding in) ends quietly without calling back.
#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/EnumList.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "game/ui/framework/UIAnimStatus.h"

namespace game {

// The names are the ones scene files write.
#define THRONG_UI_ANIMATION_TYPES(X) X(None, 0) X(SlideIn, 1) X(SlideOut, 2) X(FadeIn, 3) X(FadeOut, 4)
#define THRONG_UI_MOVE_POSITIONS(X) \
    X(ParentPosition, 0)            \
    X(LocalPosition, 1)             \
    X(TopScreenEdge, 2)             \
    X(RightScreenEdge, 3)           \
    X(BottomScreenEdge, 4)          \
    X(LeftScreenEdge, 5)
#define THRONG_UI_NAVIGATION_TYPES(X) X(None, 0) X(Screen, 1) X(Menu, 2) X(Popup, 3) X(Toast, 4)

class UIAnimation : public engine::Component {
public:
    enum class Type : std::int32_t { THRONG_UI_ANIMATION_TYPES(THRONG_ENUM_MEMBER) };
    enum class MovePosition : std::int32_t { THRONG_UI_MOVE_POSITIONS(THRONG_ENUM_MEMBER) };
    enum class NavigationType : std::int32_t { THRONG_UI_NAVIGATION_TYPES(THRONG_ENUM_MEMBER) };

    // A designer-edited list of parameterless actions, run in order.
    using AnimEvent = engine::UIEvent<>;
    using OnStatusChangedDelegate = std::function<void(UIAnimStatus status)>;
    // The tween layer's parameterless callback.
    using Callback = std::function<void()>;

    // ---- Hooks shared by every element (the UI manager installs all but GetUIParent).
    static inline std::function<void(engine::RectTransform* rect, glm::vec2 to, float duration, float delay,
                                     Callback onStart, Callback onDone, engine::Ease ease)>
        SlideAnim;
    static inline std::function<void(engine::CanvasGroup* group, float duration, float delay, float end,
                                     Callback onStart, Callback onDone, engine::Ease ease)>
        FadeCanvasAnim;
    static inline std::function<void(engine::Image* image, float duration, float delay, float end,
                                     Callback onStart, Callback onDone, engine::Ease ease)>
        FadeImageAnim;
    // Runs a waiting routine somewhere that outlives a hidden (inactive) element.
    static inline std::function<void(engine::Routine routine)> StartRoutineHook;
    static inline std::function<bool(NavigationType navigation)> CheckScreenExist;
    static inline std::function<bool(NavigationType navigation)> CheckPopupExist;
    static inline std::function<void(UIAnimation* element)> AddNewScreen;
    static inline std::function<void(UIAnimation* element)> AddNewPopup;
    static inline std::function<engine::RectTransform*()> GetUIParent;
    static inline std::function<void(const std::string& soundName)> SoundPlay;
    static inline glm::vec2 startAnchoredPosition2D{0.0f, 0.0f};
    // Forgets every hook (a UI manager going away, tests).
    static void ClearHooks();

    // ---- Designer fields, in their editor order.
    NavigationType navigation = NavigationType::None;
    bool dontPlayWithParent = false;
    bool hideAtStart = true;
    bool hideAtEnd = true;
    bool animationAtStart = false;
    OnStatusChangedDelegate OnStatusChanged;
    Type animationIn = Type::FadeIn;
    MovePosition startPos = MovePosition::ParentPosition;
    float timeAnimationIn = 0.25f;
    float timeDelayIn = 0.0f;
    Type animationOut = Type::FadeOut;
    MovePosition endPos = MovePosition::ParentPosition;
    float timeAnimationOut = 0.175f;
    float timeDelayOut = 0.0f;
    // One-shot: set by the four-argument Show, run once when the next hide completes.
    Callback onHideCompleted;

    // ---- Properties.
    UIAnimStatus Status() const { return status_; }
    // A new value is stored and then reported through OnStatusChanged; the same value does nothing.
    void Status(UIAnimStatus value);
    NavigationType Navigation() const { return navigation; }
    bool IsAnimation() const {
        return status_ == UIAnimStatus::IsAnimationShow || status_ == UIAnimStatus::IsAnimationHide;
    }
    AnimEvent& OnStart() { return m_StartEvent; }
    void OnStart(AnimEvent e) { m_StartEvent = std::move(e); }
    AnimEvent& OnShowCompleted() { return m_ShowCompletedEvent; }
    void OnShowCompleted(AnimEvent e) { m_ShowCompletedEvent = std::move(e); }
    AnimEvent& OnHideCompleted() { return m_HideCompletedEvent; }
    void OnHideCompleted(AnimEvent e) { m_HideCompletedEvent = std::move(e); }
    engine::RectTransform* rectTransform() const { return rectTransform_.get(); }
    void rectTransform(engine::RectTransform* v) { rectTransform_ = v; }
    engine::CanvasGroup* canvasGroup() const { return canvasGroup_.get(); }
    void canvasGroup(engine::CanvasGroup* v) { canvasGroup_ = v; }
    // The cached rect transform, fetched from the element when missing.
    engine::RectTransform* GetRectTransform();

    // ---- Show and hide.
    virtual void Show(Callback onStart, Callback onCompleted, bool playback);
    virtual void Show(Callback onStart, Callback onCompleted, Callback onHide, bool playback);
    virtual void Hide(Callback onCompleted);
    void Show() { Show(nullptr, nullptr, false); }
    void Show(bool playback) { Show(nullptr, nullptr, playback); }
    void Hide() { Hide(nullptr); }

    // The waiting routines behind Show and Hide (started through StartRoutineHook).
    engine::Routine ShowAsync(bool playback, Callback onStart, Callback onCompleted);
    engine::Routine HideAsync(Callback onCompleted);

    void Play(Type type, bool playBack, Callback onStart, Callback onShowCompleted, Callback onHideCompleted);
    void SlideIn(engine::RectTransform* rect, glm::vec2 fromPosition, float timeAnimation, float timeDelay,
                 Callback actionOnStart, Callback actionOnComplete, engine::Ease ease);
    void SlideOut(engine::RectTransform* rect, glm::vec2 toPosition, float timeAnimation, float timeDelay,
                  Callback actionOnComplete, engine::Ease ease);
    void FaceIn(engine::RectTransform* rect, float timeAnimation, float timeDelay, float end,
                Callback actionOnStart, Callback actionOnComplete, engine::Ease ease);
    void FaceOut(engine::RectTransform* rect, float timeAnimation, float timeDelay, float end,
                 Callback actionOnComplete, engine::Ease ease);
    void ShowElements(const Callback& actionOnCompleted);
    void HideElements(const Callback& actionOnCompleted);
    // The anchored position a slide starts from or ends at.
    glm::vec2 GetPosition(MovePosition movePosition);
    // The same for any rect transform, with its parent (none: the rest position for the two
    // parent members) and the rest position given. Throws when no canvas sizes the screen;
    // `valid` turns false for a value outside MovePosition (the rest position is returned).
    static glm::vec2 PositionFor(engine::RectTransform* rect, engine::RectTransform* parent,
                                 MovePosition movePosition, glm::vec2 rest, bool& valid);

    // ---- Tweens for single widgets; each works on any transform, text or image.
    static void DoShakeScreen(engine::Transform* tran, float timeAnimation, float strength, float timeDelay,
                              Callback onDone = nullptr);
    static void DoScale(engine::Transform* tran, float scaleTo, float timeAnimation, float delayTime,
                        bool autoRevese);
    static void DoMoveZ(engine::Transform* tran, float from, float to, float timeAnimation, float delayTime,
                        bool autoRevese, Callback onDone = nullptr);
    static void DoRotateZ(engine::Transform* tran, float to, float timeAnimation, float delayTime,
                          Callback onDone = nullptr);
    static void DoAlpha(engine::Image* img, float from, float to, float timeAnimation, float delayTime,
                        bool autoRevese, Callback onDone = nullptr);
    static void DoNumber(engine::Text* text, int startValue, int endValue, const std::string& fomat,
                         Callback onDone = nullptr);
    static void DoNumber(engine::Text* text, int startValue, int endValue, const std::string& fomat,
                         float timeAnimationScale, const std::string& soundCount,
                         const std::string& soundCompleted, Callback onDone = nullptr);
    // How long DoNumber counts to `endValue`: endValue x scale, at least 0.25 s, at most 1.5 s.
    static float NumberDuration(int endValue, float timeAnimationScale);
    // `fomat` with every "{0}" (or "{0:N0}" for thousands separators) replaced by `value`.
    static std::string FormatNumber(const std::string& fomat, int value);

    void Awake() override;
    void Start() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "UIAnimation"; }

    static const char* TypeName(Type type);

private:
    enum class Direction { Unknown, Show, Hide };

    // Play with the direction known: a show or hide of an element whose animation is None then
    // finishes at once instead of leaving its status stuck in an animating value.
    void PlayDirected(Type type, bool playBack, Callback onStart, Callback onShowCompleted,
                      Callback onHideCompleted, Direction direction);
    void Cascade(bool show, const Callback& actionOnCompleted);
    void ShowFinish(const Callback& actionOnComplete);
    void HideFinish(const Callback& actionOnComplete);
    Callback StartStep(Callback actionOnStart);
    Callback ShowDoneStep(Callback actionOnComplete);
    Callback HideDoneStep(Callback actionOnComplete);
    engine::CanvasGroup* FindCanvasGroup(bool addWhenMissing);
    void StartRoutineSafely(engine::Routine routine, const char* what);

    static engine::Routine RunShow(engine::Handle<UIAnimation> self, bool playback, Callback onStart,
                                   Callback onCompleted);
    static engine::Routine RunHide(engine::Handle<UIAnimation> self, Callback onCompleted);

    UIAnimStatus status_ = UIAnimStatus::IsHide;
    AnimEvent m_StartEvent;
    AnimEvent m_ShowCompletedEvent;
    AnimEvent m_HideCompletedEvent;
    engine::Handle<engine::RectTransform> rectTransform_;
    engine::Handle<engine::CanvasGroup> canvasGroup_;
};

const char* MovePositionName(UIAnimation::MovePosition position);

}  // namespace game
