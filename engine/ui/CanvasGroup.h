#pragma once
// Fades and gates a whole branch of the UI: `alpha` multiplies down the hierarchy; a group that
// is not `interactable` keeps pointer events from every handler in it (buttons, toggles, custom
// handlers); one that does not block raycasts lets the pointer through to what lies below.
// `ignoreParentGroups` starts afresh from this group.
#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Component {
public:
    float alpha() const { return alpha_; }
    void alpha(float v) { alpha_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
    bool interactable() const { return interactable_; }
    void interactable(bool v) { interactable_ = v; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void blocksRaycasts(bool v) { blocksRaycasts_ = v; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void ignoreParentGroups(bool v) { ignoreParentGroups_ = v; }

    // What the enabled groups on `g` and above it say.
    static float AlphaOf(const GameObject* g);
    static bool InteractableAt(const GameObject* g);
    static bool BlocksRaycastsAt(const GameObject* g);

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "CanvasGroup"; }

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
