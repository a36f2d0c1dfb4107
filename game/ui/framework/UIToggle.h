#pragma once
// A settings switch (music, sound, vibration): an on/off control with a localised status label,
// whose state is kept in the preferences under the scene object's name, so "Music" on the
// settings screen comes back as the player left it. Other components follow it through
// OnChanged, which is told after the state has been stored. The status label follows the
// player's language.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace game {

class UIToggle : public engine::Component {
public:
    // ---- Designer fields.
    engine::Handle<engine::Toggle> toggle;  // else the one on this object
    engine::Handle<engine::Text> status;
    std::string keyOn;
    std::string keyOff;
    bool autoSaveLoad = true;

    // The last toggle component created (the game places the vibration switch last).
    static inline engine::Handle<UIToggle> instance;

    // Every change of the switch, after it was stored.
    engine::Notification<bool> OnChanged;

    // The control's state; false without a control.
    bool isOn() const;
    // Sets the control (and so stores and announces the change like a click would).
    void isOn(bool v);
    // The preference key: the scene object's name.
    const std::string& prefsKey() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }

protected:
    // Called for every change, after the label and the preferences; subclasses add feedback.
    virtual void OnToggleChanged(bool value) { (void)value; }

private:
    void HandleValueChanged(bool value);
    void UpdateStatus(bool value);
    void HandleLanguageChanged(const std::string& language);
    bool listening_ = false;
};

}  // namespace game
