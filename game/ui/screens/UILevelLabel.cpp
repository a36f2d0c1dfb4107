/*
 * Writes the player's level into a localized text. Refresh rebuilds the whole string from current
 * data, so enabling, a language change and certain state changes can all call it in any order.
 */
#include "game/ui/screens/UILevelLabel.h"

#include <string>

#include "engine/content/Registry.h"
#include "game/data/DataManager.h"
#include "game/localization/LocalizedManager.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(UILevelLabel, field("label", &UILevelLabel::label));

void UILevelLabel::Awake() {
    if (!label) label = GetComponent<engine::Text>();
}

void UILevelLabel::OnEnable() {
    GameStateManager::OnStateChanged.Add(engine::Bind<&UILevelLabel::HandleStateChanged>(this));
    LocalizedManager::OnLanguageChanged.Add(engine::Bind<&UILevelLabel::HandleLanguageChanged>(this));
    // Catches up with level or language changes missed while disabled.
    Refresh();
}

void UILevelLabel::OnDisable() {
    GameStateManager::OnStateChanged.Remove(engine::Bind<&UILevelLabel::HandleStateChanged>(this));
    LocalizedManager::OnLanguageChanged.Remove(engine::Bind<&UILevelLabel::HandleLanguageChanged>(this));
}

void UILevelLabel::HandleLanguageChanged(const std::string&) { Refresh(); }

void UILevelLabel::HandleStateChanged(GameState current, GameState, const StateData&) {
    // Other states leave the text alone, so a level that changes mid-run shows only at the next of
    // these triggers.
    if (current == GameState::Idle || current == GameState::LoadGame) Refresh();
}

void UILevelLabel::Refresh() {
    if (!label) return;
    UserData* user = DataManager::UserData();
    // Stored levels start at zero, so 0 or missing user data gives 1.
    label->text(LocalizedManager::Format("base_Level", {std::to_string((user ? user->level : 0) + 1)}));
}

}  // namespace game
