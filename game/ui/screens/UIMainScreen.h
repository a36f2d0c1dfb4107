#pragma once
// The main screen over a loaded stage, with its play button. A press asks for the Ready state
// with the stage about to be played; the button stays off until the screen is shown again, so
// a quick double tap cannot start the stage twice. While the screen is up the button breathes
// gently, so the one thing to do here is plain without covering the road.
#include <functional>

#include "engine/core/Component.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "game/ui/framework/UIAnimation.h"

namespace game {

class UIMainScreen : public engine::Component {
public:
    using Callback = std::function<void()>;

    // ---- Designer fields.
    engine::Handle<engine::Button> playBtn;
    engine::Handle<UIAnimation> anim;  // taken from this object when the screen is made

    static constexpr float kPulseScale = 1.05f;  // at the top of a breath
    static constexpr float kPulseTime = 0.7f;    // seconds in, as many out

    UIAnimStatus Status() const { return anim ? anim->Status() : UIAnimStatus::IsHide; }

    // The play flow's calls.
    void Show(Callback onStart = nullptr, Callback onCompleted = nullptr);
    void Hide();

    // What the play button does.
    void Play();

    void Awake() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "UIMainScreen"; }

private:
    void StartPulse();
    void StopPulse();

    bool wired_ = false;
    engine::TweenHandle pulse_;
};

}  // namespace game
