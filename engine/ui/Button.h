#pragma once
// A control that runs its onClick listeners when clicked (pressed and released on it without
// dragging away), while interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    std::string typeName() const override { return "Button"; }
};

}  // namespace engine
