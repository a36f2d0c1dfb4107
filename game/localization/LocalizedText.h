#pragma once
// A label that reads its text from the tables by key, in the player's language, and reads it
// again as soon as the language changes. A label hidden at that moment catches up when it shows,
// so a screen never comes back in the old language.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace game {

class LocalizedText : public engine::Component {
public:
    // ---- Designer fields.
    std::string key;
    engine::Handle<engine::Text> text;  // the label; the one on this object when left empty

    // Shows the key's text now.
    void Refresh();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "LocalizedText"; }

private:
    void HandleLanguageChanged(const std::string& language);
};

}  // namespace game
