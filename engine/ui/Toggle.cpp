/*
 * Holds an on/off state, shows it by fading a graphic, and keeps it in step with an optional
 * group. Clicks and both public setters pass through Set, which asks the group's rule first, then
 * stores the value, turns the others off, and last tells the listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::graphic(Graphic* g) {
    graphic_ = g;
    ShowGraphic();
}

void Toggle::group(ToggleGroup* g) {
    if (ToggleGroup* old = group_.get()) old->Unregister(this);
    group_ = g;
    if (!g) return;
    g->Register(this);
    if (isOn_) g->NotifyToggleOn(this, true);
}

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
    ToggleGroup* g = group_.get();
    const bool grouped = g && g->isActiveAndEnabled();
    if (!value && grouped && !g->allowSwitchOff) {
        bool othersOn = false;
        for (Toggle* t : g->toggles())
            if (t != this && t->isOn_) othersOn = true;
        if (!othersOn) return;  // the group keeps one on
    }
    // Stored before the group is notified: the others are turned off through Set too, and that
    // refuses to turn off a toggle unless it finds another one on.
    isOn_ = value;
    if (value && grouped) g->NotifyToggleOn(this, notify);
    ShowGraphic();
    if (notify) onValueChanged.Invoke(value);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic_.get()) g->crossFadeAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    isOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->Unregister(this);
}

}  // namespace engine
