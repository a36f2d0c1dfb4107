#pragma once
// Runs its object forward (+z) down the demo road, swinging the limbs of its body, and starts
// over at `loopFrom` once past `loopTo`, so the demo scene keeps moving forever.
#include "engine/core/Component.h"

namespace engine::demo {

class DemoRunner final : public Component {
public:
    float speed = 4.0f;   // metres a second
    float stride = 9.0f;  // limb swings a second (radians)
    float swing = 35.0f;  // degrees
    float loopFrom = 0.0f;
    float loopTo = 40.0f;
    float phase = 0.0f;

    void Update() override;
    std::string typeName() const override { return "DemoRunner"; }
};

}  // namespace engine::demo
