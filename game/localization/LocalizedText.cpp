/*
 * Keeps a label's text in step with the chosen language: it listens to the manager between
 * OnEnable and OnDisable, and looks its key up on enabling and on every notice.
 */
#include "game/localization/LocalizedText.h"

#include "engine/content/Registry.h"
#include "game/localization/LocalizedManager.h"

namespace game {

THRONG_COMPONENT(LocalizedText, field("key", &LocalizedText::key), field("text", &LocalizedText::text));

void LocalizedText::Awake() {
    if (!text) text = GetComponent<engine::Text>();
}

void LocalizedText::OnEnable() {
    LocalizedManager::OnLanguageChanged.Add(engine::Bind<&LocalizedText::HandleLanguageChanged>(this));
    Refresh();
}

void LocalizedText::OnDisable() {
    LocalizedManager::OnLanguageChanged.Remove(engine::Bind<&LocalizedText::HandleLanguageChanged>(this));
}

void LocalizedText::HandleLanguageChanged(const std::string&) { Refresh(); }

void LocalizedText::Refresh() {
    // Without a key the label keeps the text it already has.
    if (text && !key.empty()) text->text(LocalizedManager::Key(key));
}

}  // namespace game
