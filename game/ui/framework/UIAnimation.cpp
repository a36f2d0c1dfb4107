#include "game/ui/framework/UIAnimation.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

// Runs a callback that may be empty.
void Run(const UIAnimation::Callback& cb) {
    if (cb) cb();
}

const char* kBang37 = "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!";

}  // namespace

THRONG_ENUM_NAMES(UIAnimation::Type, THRONG_UI_ANIMATION_TYPES, const char* UIAnimation::TypeName, "Unknown")
THRONG_ENUM_NAMES(UIAnimation::MovePosition, THRONG_UI_MOVE_POSITIONS, const char* MovePositionName,
                  "Unknown")

void UIAnimation::ClearHooks() {
    SlideAnim = nullptr;
    FadeCanvasAnim = nullptr;
    FadeImageAnim = nullptr;
    StartRoutineHook = nullptr;
    CheckScreenExist = nullptr;
    CheckPopupExist = nullptr;
    AddNewScreen = nullptr;
    AddNewPopup = nullptr;
    GetUIParent = nullptr;
    SoundPlay = nullptr;
    startAnchoredPosition2D = glm::vec2(0.0f);
}

void UIAnimation::Status(UIAnimStatus value) {
    if (value == status_) return;
    status_ = value;
    if (OnStatusChanged) OnStatusChanged(value);
}

engine::RectTransform* UIAnimation::GetRectTransform() {
    if (!rectTransform_) rectTransform_ = GetComponent<engine::RectTransform>();
    return rectTransform_.get();
}

void UIAnimation::Awake() { rectTransform_ = GetComponent<engine::RectTransform>(); }

void UIAnimation::Start() {
    try {
        gameObject()->SetActive(!hideAtStart);
        if (animationAtStart) Show(nullptr, nullptr, false);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[UIAnimation] ") + name() + kBang37 + e.what());
    }
}

// ---- Show and hide -------------------------------------------------------------------------

void UIAnimation::Show(Callback onStart, Callback onCompleted, bool playback) {
    Show(std::move(onStart), std::move(onCompleted), nullptr, playback);
}

void UIAnimation::Show(Callback onStart, Callback onCompleted, Callback onHide, bool playback) {
    onHideCompleted = std::move(onHide);
    StartRoutineSafely(ShowAsync(playback, std::move(onStart), std::move(onCompleted)), "Show");
}

void UIAnimation::Hide(Callback onCompleted) {
    StartRoutineSafely(HideAsync(std::move(onCompleted)), "Hide");
}

void UIAnimation::StartRoutineSafely(engine::Routine routine, const char* what) {
    if (!StartRoutineHook) {
        // Without a runner nothing could ever animate; say so instead of failing somewhere deeper.
        engine::Log::Error(std::string("[UIAnimation] ") + what + ": no routine runner installed for " +
                           name());
        return;
    }
    StartRoutineHook(std::move(routine));
}

engine::Routine UIAnimation::ShowAsync(bool playback, Callback onStart, Callback onCompleted) {
    return RunShow(engine::Handle<UIAnimation>(this), playback, std::move(onStart), std::move(onCompleted));
}

engine::Routine UIAnimation::HideAsync(Callback onCompleted) {
    return RunHide(engine::Handle<UIAnimation>(this), std::move(onCompleted));
}

// The routines keep a weak handle: they run on the UI manager, and the element may be destroyed
// while they wait.
engine::Routine UIAnimation::RunShow(engine::Handle<UIAnimation> self, bool playback, Callback onStart,
                                     Callback onCompleted) {
    if (!self) co_return;
    {
        const NavigationType nav = self->navigation;
        // Dropped, not queued: a second screen (or popup) must not start while one slides in.
        if ((CheckScreenExist && CheckScreenExist(nav)) || (CheckPopupExist && CheckPopupExist(nav)))
            co_return;
    }
    while (self && self->IsAnimation()) co_await engine::NextFrame{};
    if (!self || self->Status() == UIAnimStatus::IsShow) co_return;
    self->Status(UIAnimStatus::IsAnimationShow);
    self->PlayDirected(self->animationIn, playback, std::move(onStart), std::move(onCompleted), nullptr,
                       Direction::Show);
}

engine::Routine UIAnimation::RunHide(engine::Handle<UIAnimation> self, Callback onCompleted) {
    while (self && self->IsAnimation()) co_await engine::NextFrame{};
    if (!self || self->Status() == UIAnimStatus::IsHide) co_return;
    self->Status(UIAnimStatus::IsAnimationHide);
    self->PlayDirected(self->animationOut, false, nullptr, nullptr, std::move(onCompleted), Direction::Hide);
}

void UIAnimation::Play(Type type, bool playBack, Callback onStart, Callback onShowCompleted,
                       Callback onHidden) {
    Direction d = Direction::Unknown;
    if (status_ == UIAnimStatus::IsAnimationShow) d = Direction::Show;
    if (status_ == UIAnimStatus::IsAnimationHide) d = Direction::Hide;
    PlayDirected(type, playBack, std::move(onStart), std::move(onShowCompleted), std::move(onHidden), d);
}

void UIAnimation::PlayDirected(Type type, bool playBack, Callback onStart, Callback onShowCompleted,
                               Callback onHidden, Direction direction) {
    try {
        if (navigation == NavigationType::Popup) AddNewPopup(this);
        if (navigation == NavigationType::Screen) AddNewScreen(this);
        switch (type) {
            case Type::SlideIn:
                SlideIn(GetRectTransform(), GetPosition(playBack ? endPos : startPos), timeAnimationIn,
                        timeDelayIn, std::move(onStart), std::move(onShowCompleted), engine::Ease::OutCubic);
                break;
            case Type::SlideOut:
                SlideOut(GetRectTransform(), GetPosition(playBack ? startPos : endPos), timeAnimationOut,
                         timeDelayOut, std::move(onHidden), engine::Ease::InCubic);
                break;
            case Type::FadeIn:
                FaceIn(GetRectTransform(), timeAnimationIn, timeDelayIn, 1.0f, std::move(onStart),
                       std::move(onShowCompleted), engine::Ease::OutCubic);
                break;
            case Type::FadeOut:
                FaceOut(GetRectTransform(), timeAnimationOut, timeDelayOut, 0.0f, std::move(onHidden),
                        engine::Ease::InCubic);
                break;
            default:
                if (type == Type::None && direction == Direction::Show) {
                    // No animation: the element is simply there, children included.
                    if (auto* group = FindCanvasGroup(false)) group->alpha(1.0f);
                    gameObject()->SetActive(true);
                    StartStep(std::move(onStart))();
                    ShowElements(ShowDoneStep(std::move(onShowCompleted)));
                } else if (type == Type::None && direction == Direction::Hide) {
                    HideElements(nullptr);
                    HideFinish(onHidden);
                } else {
                    engine::Log::Warning(std::string("[UIAnimaion] ") + TypeName(type) + " not implemented!");
                }
                break;
        }
    } catch (const std::exception& e) {
        if (status_ != UIAnimStatus::IsHide) Status(UIAnimStatus::IsHide);
        // No stack traces in this build; the slot stays empty so the line keeps its shape.
        engine::Log::Error(std::string("[UIAnimaion] SlideIn: ") + (gameObject() ? "False" : "True") + "  " +
                           name() + " | " + "" + " " + e.what());
    }
}

// ---- The four animations -------------------------------------------------------------------

UIAnimation::Callback UIAnimation::StartStep(Callback actionOnStart) {
    engine::Handle<UIAnimation> self(this);
    return [self, actionOnStart = std::move(actionOnStart)] {
        Run(actionOnStart);
        if (self) self->m_StartEvent.Invoke();
    };
}

UIAnimation::Callback UIAnimation::ShowDoneStep(Callback actionOnComplete) {
    engine::Handle<UIAnimation> self(this);
    return [self, actionOnComplete = std::move(actionOnComplete)] {
        if (self) self->ShowFinish(actionOnComplete);
    };
}

UIAnimation::Callback UIAnimation::HideDoneStep(Callback actionOnComplete) {
    engine::Handle<UIAnimation> self(this);
    return [self, actionOnComplete = std::move(actionOnComplete)] {
        if (self) self->HideFinish(actionOnComplete);
    };
}

void UIAnimation::ShowFinish(const Callback& actionOnComplete) {
    if (status_ != UIAnimStatus::IsShow) Status(UIAnimStatus::IsShow);
    Run(actionOnComplete);
    m_ShowCompletedEvent.Invoke();
}

void UIAnimation::HideFinish(const Callback& actionOnComplete) {
    if (status_ != UIAnimStatus::IsHide) Status(UIAnimStatus::IsHide);
    Run(actionOnComplete);
    m_HideCompletedEvent.Invoke();
    if (onHideCompleted) {
        // Cleared before it runs: the callback may Show again and hand over a new one.
        Callback once = std::move(onHideCompleted);
        onHideCompleted = nullptr;
        once();
    }
    // A callback above may already be showing the element again; deactivating it now would
    // leave that show playing on an invisible object.
    if (status_ == UIAnimStatus::IsHide) gameObject()->SetActive(!hideAtEnd);
}

engine::CanvasGroup* UIAnimation::FindCanvasGroup(bool addWhenMissing) {
    if (!canvasGroup_) canvasGroup_ = GetComponent<engine::CanvasGroup>();
    if (!canvasGroup_ && addWhenMissing) canvasGroup_ = gameObject()->AddComponent<engine::CanvasGroup>();
    return canvasGroup_.get();
}

void UIAnimation::SlideIn(engine::RectTransform* rect, glm::vec2 fromPosition, float timeAnimation,
                          float timeDelay, Callback actionOnStart, Callback actionOnComplete,
                          engine::Ease ease) {
    if (!rect) throw std::runtime_error("no RectTransform");
    if (auto* group = FindCanvasGroup(false)) group->alpha(1.0f);
    gameObject()->SetActive(true);
    engine::Tween::Complete(rect, /*withCallbacks=*/false);
    rect->anchoredPosition(fromPosition);
    engine::Handle<UIAnimation> self(this);
    Callback done = [self, finish = ShowDoneStep(std::move(actionOnComplete))] {
        if (self) self->ShowElements(finish);
    };
    SlideAnim(rect, startAnchoredPosition2D, timeAnimation, timeDelay, StartStep(std::move(actionOnStart)),
              std::move(done), ease);
}

void UIAnimation::SlideOut(engine::RectTransform* rect, glm::vec2 toPosition, float timeAnimation,
                           float timeDelay, Callback actionOnComplete, engine::Ease ease) {
    if (!rect) throw std::runtime_error("no RectTransform");
    engine::Tween::Kill(rect, /*complete=*/true);
    SlideAnim(
        rect, toPosition, timeAnimation, timeDelay, [] {}, HideDoneStep(std::move(actionOnComplete)), ease);
    // The children leave with the element; it does not wait for them.
    HideElements(nullptr);
}

void UIAnimation::FaceIn(engine::RectTransform* rect, float timeAnimation, float timeDelay, float end,
                         Callback actionOnStart, Callback actionOnComplete, engine::Ease ease) {
    if (!rect) throw std::runtime_error("no RectTransform");
    engine::CanvasGroup* group = FindCanvasGroup(true);
    group->alpha(0.0f);
    gameObject()->SetActive(true);
    engine::Tween::Kill(group, true);
    engine::Tween::Kill(rect, true);
    engine::Handle<UIAnimation> self(this);
    engine::Handle<engine::CanvasGroup> groupHandle(group);
    Callback onStart = StartStep(std::move(actionOnStart));
    Callback finish = ShowDoneStep(std::move(actionOnComplete));
    Callback fadeStep = [self, groupHandle, timeAnimation, timeDelay, end, onStart, finish, ease] {
        if (!self || !groupHandle) return;
        Callback done = [self, finish] {
            if (self) self->ShowElements(finish);
        };
        FadeCanvasAnim(groupHandle.get(), timeAnimation, timeDelay, end, onStart, std::move(done), ease);
    };
    // Snap to the rest position first, then fade.
    SlideAnim(rect, startAnchoredPosition2D, 0.0f, 0.0f, nullptr, std::move(fadeStep), engine::Ease::Linear);
}

void UIAnimation::FaceOut(engine::RectTransform* rect, float timeAnimation, float timeDelay, float end,
                          Callback actionOnComplete, engine::Ease ease) {
    if (!rect) throw std::runtime_error("no RectTransform");
    engine::CanvasGroup* group = FindCanvasGroup(true);
    engine::Tween::Kill(group, true);
    FadeCanvasAnim(
        group, timeAnimation, timeDelay, end, [] {}, HideDoneStep(std::move(actionOnComplete)), ease);
    HideElements(nullptr);
}

// ---- Children ------------------------------------------------------------------------------

// By reference: an element without animated children runs the callback where it is, copying
// nothing (the end of every slide and fade comes through here).
void UIAnimation::ShowElements(const Callback& actionOnCompleted) { Cascade(true, actionOnCompleted); }
void UIAnimation::HideElements(const Callback& actionOnCompleted) { Cascade(false, actionOnCompleted); }

void UIAnimation::Cascade(bool show, const Callback& actionOnCompleted) {
    std::vector<engine::Handle<UIAnimation>> children;
    for (engine::Transform* child : transform()->children()) {
        auto* anim = child->gameObject()->GetComponent<UIAnimation>();
        if (anim && !anim->dontPlayWithParent) children.emplace_back(anim);
    }
    if (children.empty()) {
        Run(actionOnCompleted);
        return;
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        UIAnimation* child = children[i].get();
        if (!child) continue;
        // Only the last child reports back: the parent's show completes with it.
        Callback done = i + 1 == children.size() ? actionOnCompleted : nullptr;
        if (show)
            child->PlayDirected(child->animationIn, false, nullptr, std::move(done), nullptr,
                                Direction::Show);
        else
            child->PlayDirected(child->animationOut, false, nullptr, nullptr, std::move(done),
                                Direction::Hide);
    }
}

// ---- Where slides start and end ------------------------------------------------------------

glm::vec2 UIAnimation::PositionFor(engine::RectTransform* rect, engine::RectTransform* parent,
                                   MovePosition movePosition, glm::vec2 rest, bool& valid) {
    valid = true;
    if (!rect) throw std::runtime_error("no RectTransform");
    // The canvas that sizes the screen: the element's own root canvas when it has a canvas,
    // otherwise the first canvas under the root of its hierarchy.
    engine::Canvas* canvas = nullptr;
    if (rect->gameObject()->GetComponent<engine::Canvas>())
        canvas = rect->canvas();
    else
        canvas = rect->transform()->root()->gameObject()->GetComponentInChildren<engine::Canvas>(true);
    if (!canvas || !canvas->rectTransform()) throw std::runtime_error("no canvas found");
    const engine::Rect screen = canvas->rectTransform()->rect();
    const engine::Rect own = rect->rect();
    const glm::vec2 pivot = rect->pivot();
    const glm::vec2 s = rest;
    switch (movePosition) {
        case MovePosition::ParentPosition:
            return parent ? parent->anchoredPosition() : s;
        case MovePosition::LocalPosition:
            return parent ? glm::vec2(0.0f) : s;
        case MovePosition::TopScreenEdge:
            return {s.x, screen.height / 2 + own.height * pivot.y};
        case MovePosition::RightScreenEdge:
            return {screen.width / 2 + own.width * pivot.x, s.y};
        case MovePosition::BottomScreenEdge:
            return {s.x, -(screen.height / 2 + own.height * pivot.y)};
        case MovePosition::LeftScreenEdge:
            return {-(screen.width / 2 + own.width * pivot.x), s.y};
    }
    valid = false;
    return s;
}

glm::vec2 UIAnimation::GetPosition(MovePosition movePosition) {
    try {
        engine::RectTransform* self = GetRectTransform();
        if (!self) throw std::runtime_error("no RectTransform");
        engine::RectTransform* parent = self->parentRect();
        if (!parent) {
            if (!GetUIParent)
                throw std::runtime_error("the parent has no RectTransform and no UI parent is set");
            parent = GetUIParent();
        }
        bool valid = true;
        const glm::vec2 p = PositionFor(self, parent, movePosition, startAnchoredPosition2D, valid);
        if (!valid)
            engine::Log::Warning(
                "[UIAnimaion] This should not happen! DoMoveIn in UIAnimator went to the default setting!");
        return p;
    } catch (const std::exception& e) {
        // No stack traces in this build: the line ends where the trace would start.
        engine::Log::Error(std::string("[UIAnimaion] GetPosition: ") + name() + " " + e.what() + "\n");
        return glm::vec2(0.0f);
    }
}

// ---- Widget tweens -------------------------------------------------------------------------

void UIAnimation::DoShakeScreen(engine::Transform* tran, float timeAnimation, float strength, float timeDelay,
                                Callback onDone) {
    if (!tran) {
        engine::Log::Error("[UIAnimation] DoShakeScreen:  NULL");
        return;
    }
    auto h =
        engine::ShakePosition(*tran, timeAnimation, strength, 10, 90.0f, false, true).SetDelay(timeDelay);
    if (onDone) h.OnComplete(std::move(onDone));
}

void UIAnimation::DoScale(engine::Transform* tran, float scaleTo, float timeAnimation, float delayTime,
                          bool autoRevese) {
    if (!tran) {
        engine::Log::Error("[UIAnimation] DoScale:  NULL");
        return;
    }
    engine::Tween::Kill(tran);
    auto h = engine::ScaleTo(*tran, scaleTo, 0.35f * timeAnimation).SetEase(engine::Ease::InCubic);
    if (!autoRevese) return;
    h.SetDelay(delayTime);
    engine::Handle<engine::Transform> t(tran);
    h.OnComplete([t, timeAnimation] {
        if (t) engine::ScaleTo(*t.get(), 1.0f, 0.65f * timeAnimation).SetEase(engine::Ease::OutCubic);
    });
}

void UIAnimation::DoMoveZ(engine::Transform* tran, float from, float to, float timeAnimation, float delayTime,
                          bool autoRevese, Callback onDone) {
    if (!tran) {
        engine::Log::Error("[UIAnimation] DoMoveZ:  NULL");
        return;
    }
    engine::Tween::Kill(tran);
    if (autoRevese) {
        engine::Handle<engine::Transform> t(tran);
        engine::LocalMoveZTo(*tran, to, 0.7f * timeAnimation)
            .SetEase(engine::Ease::InCubic)
            .SetDelay(delayTime)
            .OnComplete([t, from, timeAnimation, onDone] {
                if (!t) return;
                engine::LocalMoveZTo(*t.get(), from, 0.3f * timeAnimation)
                    .SetEase(engine::Ease::OutCubic)
                    .OnComplete([onDone] { Run(onDone); });
            });
    } else {
        engine::LocalMoveZTo(*tran, to, timeAnimation)
            .SetEase(engine::Ease::OutCubic)
            .SetDelay(delayTime)
            .OnComplete([onDone] { Run(onDone); });
    }
}

void UIAnimation::DoRotateZ(engine::Transform* tran, float to, float timeAnimation, float delayTime,
                            Callback onDone) {
    if (!tran) {
        engine::Log::Error("[UIAnimation] DoRotateZ:  NULL");
        return;
    }
    engine::Tween::Kill(tran);
    engine::RotateTo(*tran, glm::vec3(0.0f, 0.0f, to), 0.7f * timeAnimation, engine::RotateMode::Fast)
        .SetEase(engine::Ease::InOutCubic)
        .SetDelay(delayTime)
        .OnComplete([onDone] { Run(onDone); });
}

void UIAnimation::DoAlpha(engine::Image* img, float from, float to, float timeAnimation, float delayTime,
                          bool autoRevese, Callback onDone) {
    FadeImageAnim(img, 0.0f, 0.0f, from, nullptr, nullptr, engine::Ease::Linear);
    if (autoRevese) {
        engine::Handle<engine::Image> image(img);
        FadeImageAnim(
            img, 0.7f * timeAnimation, delayTime, to, nullptr,
            [image, from, timeAnimation, onDone] {
                FadeImageAnim(
                    image.get(), 0.3f * timeAnimation, 0.0f, from, nullptr, [onDone] { Run(onDone); },
                    engine::Ease::OutCubic);
            },
            engine::Ease::Linear);
    } else {
        FadeImageAnim(
            img, timeAnimation, 0.0f, to, nullptr, [onDone] { Run(onDone); }, engine::Ease::OutCubic);
    }
}

float UIAnimation::NumberDuration(int endValue, float timeAnimationScale) {
    const float d = static_cast<float>(endValue) * timeAnimationScale;
    if (d < 0.25f) return 0.25f;
    return std::min(d, 1.5f);
}

std::string UIAnimation::FormatNumber(const std::string& fomat, int value) {
    std::string out;
    out.reserve(fomat.size() + 12);
    for (std::size_t i = 0; i < fomat.size(); ++i) {
        const char c = fomat[i];
        if (c == '{' && i + 1 < fomat.size() && fomat[i + 1] == '{') {
            out.push_back('{');
            ++i;
        } else if (c == '}' && i + 1 < fomat.size() && fomat[i + 1] == '}') {
            out.push_back('}');
            ++i;
        } else if (c == '{') {
            const auto close = fomat.find('}', i);
            if (close == std::string::npos) {
                out.append(fomat, i, std::string::npos);
                break;
            }
            const std::string field = fomat.substr(i + 1, close - i - 1);
            if (field == "0") {
                out += std::to_string(value);
            } else if (field == "0:N0" || field == "0:n0") {
                std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
                for (int pos = static_cast<int>(digits.size()) - 3; pos > 0; pos -= 3)
                    digits.insert(pos, ",");
                if (value < 0) out.push_back('-');
                out += digits;
            } else {
                out.append(fomat, i, close - i + 1);  // not ours: leave it as written
            }
            i = close;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

void UIAnimation::DoNumber(engine::Text* text, int startValue, int endValue, const std::string& fomat,
                           Callback onDone) {
    DoNumber(text, startValue, endValue, fomat, 0.01f, "sfx_score_loop", "sfx_score_stop", std::move(onDone));
}

void UIAnimation::DoNumber(engine::Text* text, int startValue, int endValue, const std::string& fomat,
                           float timeAnimationScale, const std::string& soundCount,
                           const std::string& soundCompleted, Callback onDone) {
    if (!text) {
        engine::Log::Error("[UIAnimation] DoNumber:  NULL");
        return;
    }
    text->text(std::to_string(startValue));
    engine::Handle<engine::Text> label(text);
    auto last = std::make_shared<int>(startValue);
    const float duration = NumberDuration(endValue, timeAnimationScale);
    engine::Tween::Value(static_cast<float>(startValue), static_cast<float>(endValue), duration,
                         [label, last, fomat, soundCount](float v) {
                             const int shown = static_cast<int>(std::floor(v));
                             if (shown == *last) return;
                             if (!soundCount.empty() && SoundPlay) SoundPlay(soundCount);
                             *last = shown;
                             if (label) label->text(FormatNumber(fomat, shown));
                         })
        .SetTarget(text)
        .OnComplete([label, fomat, endValue, soundCompleted, onDone] {
            if (!soundCompleted.empty() && SoundPlay) SoundPlay(soundCompleted);
            if (label) label->text(FormatNumber(fomat, endValue));
            Run(onDone);
        });
}

}  // namespace game
