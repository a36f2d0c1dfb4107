#pragma once
// Sizes its own object to what the object asks for (a text's preferred size, a layout group's),
// along each axis it is told to: a label that grows with its text, a row that grows with its items.
#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class ContentSizeFitter final : public Component, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "ContentSizeFitter"; }

private:
    void Fit(int axis);
};

}  // namespace engine
