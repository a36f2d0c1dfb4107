#pragma once
// The settings popup of the main screen: music, sound, vibration and the language. The gear on
// the main screen opens it; its close button and a tap beside its box close it. It keeps no
// state of its own: every switch stores itself.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "game/ui/framework/UIAnimation.h"

namespace game {

class UISettingsPopup : public engine::Component {
public:
    // ---- Designer fields.
    engine::Handle<UIAnimation> anim;  // the one on this object when left empty
    engine::Handle<engine::Button> openButton;
    std::vector<engine::Handle<engine::Button>> closeButtons;

    // The popup of the start-up scene, while there is one: the back key closes it first.
    static inline engine::Handle<UISettingsPopup> instance;

    void Open();
    void Close();
    bool isOpen() const;

    void Awake() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "UISettingsPopup"; }

private:
    bool wired_ = false;
};

}  // namespace game
