#include "game/ui/framework/PopupMes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIAnimation.h"

namespace game {

void PopupMes::Awake() {
    instance = this;
    anim_ = GetComponent<UIAnimation>();
    if (!anim_) {
        // The popup needs its animation; one added here keeps the defaults (a fade).
        anim_ = gameObject()->AddComponent<UIAnimation>();
    }
    anim_->navigation = UIAnimation::NavigationType::Popup;
}

void PopupMes::Start() {
    if (wired_) return;
    wired_ = true;
    if (confirmButton) confirmButton->onClick.AddListener(engine::Bind<&PopupMes::Confirm>(this));
    if (cancelButton) cancelButton->onClick.AddListener(engine::Bind<&PopupMes::Cancel>(this));
}

void PopupMes::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void PopupMes::Show(const std::string& titleText, const std::string& messageText,
                    const std::string& confirmText, Action onConfirm, const std::string& cancelText,
                    Action onCancel, bool canHide) {
    PopupMes* p = instance.get();
    if (!p) {
        engine::Log::Warning("[PopupMes] instance NULL: " + titleText);
        return;
    }
    p->Open(titleText, messageText, confirmText, std::move(onConfirm), cancelText, std::move(onCancel),
            canHide);
}

void PopupMes::Open(const std::string& titleText, const std::string& messageText,
                    const std::string& confirmText, Action onConfirm, const std::string& cancelText,
                    Action onCancel, bool canHide) {
    // Wire the buttons now if the popup has not started yet (it may still be inactive).
    Start();
    if (title) title->text(titleText);
    if (message) message->text(messageText);
    if (confirmLabel) confirmLabel->text(confirmText);
    if (cancelLabel) cancelLabel->text(cancelText);
    if (confirmButton) confirmButton->gameObject()->SetActive(!confirmText.empty());
    if (cancelButton) cancelButton->gameObject()->SetActive(!cancelText.empty());
    onConfirm_ = std::move(onConfirm);
    onCancel_ = std::move(onCancel);
    canHideOnHardwareButton_ = canHide;
    open_ = true;
    if (anim_) anim_->Show(nullptr, nullptr, true);
}

bool PopupMes::isOpen() const { return open_; }

void PopupMes::Confirm() { Press(true); }
void PopupMes::Cancel() { Press(false); }

void PopupMes::Press(bool confirm) {
    if (!open_) return;  // a second press while it closes does nothing
    open_ = false;
    Action action = confirm ? std::move(onConfirm_) : std::move(onCancel_);
    onConfirm_ = nullptr;
    onCancel_ = nullptr;
    // Close first: the action may open the popup again with a new message, which then shows
    // once this hide is done.
    if (anim_) anim_->Hide();
    if (action) action();
}

void PopupMes::Update() {
    if (open_ && canHideOnHardwareButton_ && engine::Input::backKeyDown()) Cancel();
}

}  // namespace game
