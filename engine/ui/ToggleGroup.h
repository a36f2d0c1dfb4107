#pragma once
// Makes its toggles a set of radio buttons: at most one on (exactly one unless allowSwitchOff).
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Toggle;

class ToggleGroup final : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    const std::vector<Toggle*>& toggles() const { return toggles_; }

    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "ToggleGroup"; }

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyToggleOn(Toggle* t, bool sendCallback);

    std::vector<Toggle*> toggles_;
};

}  // namespace engine
