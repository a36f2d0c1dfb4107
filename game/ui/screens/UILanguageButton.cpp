/*
 * Ties one button to one language code. A press only sets the language in LocalizedManager; the
 * label and mark are redrawn by Refresh, which runs on enabling and on each language change
 * received while enabled.
 */
#include "game/ui/screens/UILanguageButton.h"

#include "engine/content/Registry.h"
#include "game/localization/LocalizedManager.h"

namespace game {

THRONG_COMPONENT(UILanguageButton, field("language", &UILanguageButton::language),
                 field("button", &UILanguageButton::button), field("label", &UILanguageButton::label),
                 field("selected", &UILanguageButton::selected));

void UILanguageButton::Awake() {
    if (!button) button = GetComponent<engine::Button>();
    if (button) {
        button->onClick.AddListener(engine::Bind<&UILanguageButton::Choose>(this));
        // Set only when a listener was really added, so OnDestroy removes nothing that was never
        // there.
        wired_ = true;
    }
}

void UILanguageButton::OnDestroy() {
    if (wired_ && button) button->onClick.RemoveListener(engine::Bind<&UILanguageButton::Choose>(this));
    wired_ = false;
}

void UILanguageButton::OnEnable() {
    LocalizedManager::OnLanguageChanged.Add(engine::Bind<&UILanguageButton::HandleLanguageChanged>(this));
    // Changes made while this was disabled were not heard, so the view is brought up to date here.
    Refresh();
}

void UILanguageButton::OnDisable() {
    LocalizedManager::OnLanguageChanged.Remove(engine::Bind<&UILanguageButton::HandleLanguageChanged>(this));
}

void UILanguageButton::HandleLanguageChanged(const std::string&) { Refresh(); }

void UILanguageButton::Choose() { LocalizedManager::language(language); }

void UILanguageButton::Refresh() {
    if (label) label->text(LocalizedManager::NameOf(language));
    // Each button compares its own code, so the old choice loses its mark in the same pass that
    // marks the new one.
    if (selected) selected->SetActive(language == LocalizedManager::language());
}

}  // namespace game
