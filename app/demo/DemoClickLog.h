#pragma once
// Writes `message` to the log each time the button on its object is clicked: the demo panel's
// proof that a click went all the way from the pointer to a listener.
#include <string>

#include "engine/core/Component.h"

namespace engine::demo {

class DemoClickLog final : public Component {
public:
    std::string message = "Clicked";

    int clicks() const { return clicks_; }

    void OnEnable() override;
    void OnDisable() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "DemoClickLog"; }

private:
    void Clicked();
    int clicks_ = 0;
};

}  // namespace engine::demo
