/*
 * Keeps the list of member toggles and turns the others off when one goes on. Toggles add and
 * remove themselves, and changes go back through Toggle::Set.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::Register(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), t), toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
    // A copy, because listeners run by Set may add or remove toggles during the loop.
    const auto list = toggles_;
    for (Toggle* t : list)
        if (t != on && t->isOn()) t->Set(false, sendCallback);
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles_)
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool keep = allowSwitchOff;
    // Lifted for the loop, or Set would refuse to turn off the last one.
    allowSwitchOff = true;
    const auto list = toggles_;
    for (Toggle* t : list) t->Set(false, sendCallback);
    allowSwitchOff = keep;
}

void ToggleGroup::OnDestroy() {
    // Clears the toggles' links back to this group.
    for (Toggle* t : toggles_) t->group_.reset();
    toggles_.clear();
}

}  // namespace engine
