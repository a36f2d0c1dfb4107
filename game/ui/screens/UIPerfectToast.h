#pragma once
// A short word of praise over the play field ("HIGH SCORE"): a text that pops in with its own
// animation and goes again after a moment.
//
//   perfectToast->Show("HIGH SCORE", 1.5f, /*waitAnimation=*/true, glm::vec4(0.0f));
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIAnimation.h"

namespace game {

class UIPerfectToast : public engine::Component {
public:
    // ---- Designer fields.
    engine::Handle<engine::Text> text;  // the words; the first text below this object when empty
    engine::Handle<UIAnimation> anim;   // its show and hide; the one on this object when empty

    // Shows `mes` and hides it `timeAutoHide` seconds (real time) after it is up. With
    // `waitAnimation` a show or hide still playing is let finish first, so the words never cut
    // into a slide. A colour that is all zero keeps the text's own colour.
    void Show(const std::string& mes, float timeAutoHide, bool waitAnimation, glm::vec4 color);

    // What the toast shows now, and how many times it has been asked to.
    const std::string& message() const { return message_; }
    int shownCount() const { return shownCount_; }

    void Awake() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "UIPerfectToast"; }

private:
    static engine::Routine RunShow(engine::Handle<UIPerfectToast> self, bool waitAnimation,
                                   float timeAutoHide);
    void Appear(float timeAutoHide);

    std::string message_;
    int shownCount_ = 0;
    engine::TweenHandle autoHide_;
};

}  // namespace game
