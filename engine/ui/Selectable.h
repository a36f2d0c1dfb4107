#pragma once
// The base of the controls the player presses. It is interactable when its own flag is on and no
// canvas group above it says otherwise; it tints its target graphic for its state (normal,
// pressed, disabled), leaving the graphic's own colour alone.
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

// The content layer's friend line (engine/content/Registry.h), without depending on it.
#ifndef THRONG_CONTENT_FRIEND
#define THRONG_CONTENT_FRIEND(Type) friend void ThrongRegister_##Type()
#endif

namespace engine {

class Graphic;

struct ColorBlock {
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    glm::vec4 disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1.0f;
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class Transition { None, ColorTint };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;

    bool interactable() const { return interactable_; }
    void interactable(bool v);
    // The graphic tinted for the state; the one on this object unless set.
    Graphic* targetGraphic() const;
    void targetGraphic(Graphic* g) { targetGraphic_ = g; }

    // Own flag, active and enabled, and allowed by every canvas group above.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_ && IsInteractable(); }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    void OnEnable() override { ApplyTint(); }
    void OnDisable() override;
    // The tint follows groups that change under it.
    void LateUpdate() override { ApplyTint(); }

protected:
    void ApplyTint();

private:
    THRONG_CONTENT_FRIEND(Selectable);  // content sets its references
    bool interactable_ = true;
    bool pressed_ = false;
    Handle<Graphic> targetGraphic_;
};

}  // namespace engine
