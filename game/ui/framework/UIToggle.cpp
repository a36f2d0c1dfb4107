/*
 * Ties an engine toggle to a stored preference, a localised label and its listeners. Awake()
 * restores the state, and Start() then subscribes and writes the first label. After that each
 * change arrives in HandleValueChanged(), whether from a click or from isOn(bool).
 */
#include "game/ui/framework/UIToggle.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "game/localization/LocalizedManager.h"

namespace game {

THRONG_COMPONENT(UIToggle, field("toggle", &UIToggle::toggle), field("status", &UIToggle::status),
                 field("keyOn", &UIToggle::keyOn), field("keyOff", &UIToggle::keyOff),
                 field("autoSaveLoad", &UIToggle::autoSaveLoad));

bool UIToggle::isOn() const {
    engine::Toggle* t = toggle.get();
    return t && t->isOn();
}

void UIToggle::isOn(bool v) {
    if (engine::Toggle* t = toggle.get()) t->isOn(v);
}

// Renaming the scene object loses the stored state, and two switches with the same name share one.
const std::string& UIToggle::prefsKey() const { return gameObject()->name(); }

// The toggle's own state is the default when nothing is stored; of the stored values only 1 means
// on.
void UIToggle::Awake() {
    instance = this;
    if (!toggle) toggle = GetComponent<engine::Toggle>();
    engine::Toggle* t = toggle.get();
    if (!t) return;
    // Restored before anyone listens: loading a state is not a change.
    if (autoSaveLoad) t->SetIsOnWithoutNotify(engine::Prefs::GetInt(prefsKey(), t->isOn() ? 1 : 0) == 1);
}

void UIToggle::OnEnable() {
    LocalizedManager::OnLanguageChanged.Add(engine::Bind<&UIToggle::HandleLanguageChanged>(this));
    // The language may have changed while the switch was out of sight.
    if (listening_) UpdateStatus(isOn());
}

void UIToggle::OnDisable() {
    LocalizedManager::OnLanguageChanged.Remove(engine::Bind<&UIToggle::HandleLanguageChanged>(this));
}

void UIToggle::HandleLanguageChanged(const std::string&) { UpdateStatus(isOn()); }

void UIToggle::Start() {
    engine::Toggle* t = toggle.get();
    if (!t) return;
    t->onValueChanged.AddListener(engine::Bind<&UIToggle::HandleValueChanged>(this));
    listening_ = true;
    UpdateStatus(t->isOn());
}

void UIToggle::OnDestroy() {
    if (listening_)
        if (engine::Toggle* t = toggle.get())
            t->onValueChanged.RemoveListener(engine::Bind<&UIToggle::HandleValueChanged>(this));
    listening_ = false;
    if (instance.get() == this) instance.reset();
}

// The order matters to followers: by the time OnToggleChanged() and OnChanged run, the label and
// the preference already hold the new value.
void UIToggle::HandleValueChanged(bool value) {
    UpdateStatus(value);
    if (autoSaveLoad) {
        engine::Prefs::SetInt(prefsKey(), value ? 1 : 0);
        engine::Prefs::Save();
    }
    OnToggleChanged(value);
    OnChanged.Invoke(value);
}

void UIToggle::UpdateStatus(bool value) {
    engine::Text* label = status.get();
    if (!label) return;
    const std::string& key = value ? keyOn : keyOff;
    // An empty key leaves the label's text alone.
    if (!key.empty()) label->text(LocalizedManager::Key(key));
}

}  // namespace game
