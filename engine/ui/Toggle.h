#pragma once
// An on/off control: a click flips it, onValueChanged hears every change made with notification,
// its graphic (the check mark) shows while it is on. In a ToggleGroup, turning one on turns the
// others off, and the last one on cannot be turned off unless the group allows it.
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void isOn(bool v) { Set(v, true); }
    void SetIsOnWithoutNotify(bool v) { Set(v, false); }

    Graphic* graphic() const { return graphic_.get(); }
    void graphic(Graphic* g);
    ToggleGroup* group() const { return group_.get(); }
    void group(ToggleGroup* g);

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void OnDestroy() override;
    std::string typeName() const override { return "Toggle"; }

private:
    THRONG_CONTENT_FRIEND(Toggle);  // content sets its references
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowGraphic();

    bool isOn_ = false;
    Handle<Graphic> graphic_;
    Handle<ToggleGroup> group_;
};

}  // namespace engine
