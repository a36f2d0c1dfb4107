/*
 * Keeps a control's pressed state and passes the matching tint to its graphic. The handlers change
 * the state first and then call ApplyTint, which works the colour out afresh from IsInteractable
 * and pressed_.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::interactable(bool v) {
    interactable_ = v;
    // Forgets the press, so switching the flag back on does not show the control as still held.
    if (!v) pressed_ = false;
    ApplyTint();
}

Graphic* Selectable::targetGraphic() const {
    if (targetGraphic_) return targetGraphic_.get();
    return gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr;
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnDisable() {
    pressed_ = false;
    if (Graphic* g = targetGraphic()) g->tint(glm::vec4(1.0f));
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic();
    if (!g) return;
    if (transition != Transition::ColorTint) {
        g->tint(glm::vec4(1.0f));
        return;
    }
    // Disabled is tested before pressed: a held control blocked by a canvas group shows
    // disabledColor even while pressed_ is set.
    const glm::vec4 c = !IsInteractable() ? colors.disabledColor
                        : pressed_        ? colors.pressedColor
                                          : colors.normalColor;
    g->tint(c * colors.colorMultiplier);
}

}  // namespace engine
