#pragma once
// The main screen over a loaded stage, with its play button. A press asks for the Ready state
// with the stage about to be played; the button stays off until the screen is shown again, so
// a quick double tap cannot start the stage twice.
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "game/ui/framework/UIAnimation.h"

namespace game {

class UIMainScreen : public engine::Component {
public:
    using Callback = std::function<void()>;

    // ---- Designer fields.
    engine::Handle<engine::Button> playBtn;
    engine::Handle<UIAnimation> anim;  // taken from this object when the screen is made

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
    bool wired_ = false;
};

}  // namespace game
