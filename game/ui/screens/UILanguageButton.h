#pragma once
// One language of the settings popup: shows the language's name in that language, marks itself
// while it is the player's language, and switches the game to it when pressed. Every text on
// screen follows at once.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class UILanguageButton : public engine::Component {
public:
    // ---- Designer fields.
    std::string language;                   // the table's code: "en", "fr"...
    engine::Handle<engine::Button> button;  // the one on this object when left empty
    engine::Handle<engine::Text> label;
    engine::Handle<engine::GameObject> selected;  // shown while this is the player's language

    void Choose();
    void Refresh();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "UILanguageButton"; }

private:
    void HandleLanguageChanged(const std::string& code);
    bool wired_ = false;
};

}  // namespace game
