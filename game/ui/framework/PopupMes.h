#pragma once
// The modal message popup: a title, a message and two labelled buttons. A press runs that
// button's action and closes the popup; the back key closes it too when the caller allows it
// (as the cancel button would). It shows and hides through its UIAnimation as a popup.
//
//   PopupMes::Show("New version avaiable!", text, "Update", openStore, "Later", goOn, true);
//
// An empty label leaves its button out, for a message with a single answer.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIAnimation.h"

namespace game {

class PopupMes : public engine::Component {
public:
    using Action = std::function<void()>;

    // ---- Designer fields.
    engine::Handle<engine::Text> title;
    engine::Handle<engine::Text> message;
    engine::Handle<engine::Button> confirmButton;
    engine::Handle<engine::Text> confirmLabel;
    engine::Handle<engine::Button> cancelButton;
    engine::Handle<engine::Text> cancelLabel;

    static inline engine::Handle<PopupMes> instance;

    static void Show(const std::string& title, const std::string& message, const std::string& confirmButton,
                     Action onConfirm, const std::string& cancelButton, Action onCancel,
                     bool canHideOnHardwareButton);

    // What a press of either button does; the buttons call these.
    void Confirm();
    void Cancel();
    bool isOpen() const;
    bool canHideOnHardwareButton() const { return canHideOnHardwareButton_; }
    UIAnimation* anim() const { return anim_.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    std::string typeName() const override { return "PopupMes"; }

private:
    void Open(const std::string& title, const std::string& message, const std::string& confirmText,
              Action onConfirm, const std::string& cancelText, Action onCancel, bool canHideOnHardwareButton);
    void Press(bool confirm);

    engine::Handle<UIAnimation> anim_;
    Action onConfirm_;
    Action onCancel_;
    bool canHideOnHardwareButton_ = false;
    bool open_ = false;
    bool wired_ = false;
};

}  // namespace game
