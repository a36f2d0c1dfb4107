#include "game/ui/screens/UISettingsPopup.h"

#include "engine/content/Registry.h"

namespace game {

THRONG_COMPONENT(UISettingsPopup, field("anim", &UISettingsPopup::anim),
                 field("openButton", &UISettingsPopup::openButton),
                 field("closeButtons", &UISettingsPopup::closeButtons));

// Wired when made, not when started: the popup hides itself at its start and the gear must
// work from the first frame the main screen shows.
void UISettingsPopup::Awake() {
    instance = engine::Handle<UISettingsPopup>(this);
    if (!anim) anim = GetComponent<UIAnimation>();
    if (openButton) openButton->onClick.AddListener(engine::Bind<&UISettingsPopup::Open>(this));
    for (auto& b : closeButtons)
        if (b) b->onClick.AddListener(engine::Bind<&UISettingsPopup::Close>(this));
    wired_ = true;
}

void UISettingsPopup::OnDestroy() {
    if (instance.get() == this) instance = {};
    if (!wired_) return;
    wired_ = false;
    if (openButton) openButton->onClick.RemoveListener(engine::Bind<&UISettingsPopup::Open>(this));
    for (auto& b : closeButtons)
        if (b) b->onClick.RemoveListener(engine::Bind<&UISettingsPopup::Close>(this));
}

void UISettingsPopup::Open() {
    if (anim && !isOpen()) anim->Show(nullptr, nullptr, true);
}

void UISettingsPopup::Close() {
    if (anim && isOpen()) anim->Hide();
}

bool UISettingsPopup::isOpen() const {
    if (!anim) return false;
    const UIAnimStatus s = anim->Status();
    return s == UIAnimStatus::IsShow || s == UIAnimStatus::IsAnimationShow;
}

}  // namespace game
