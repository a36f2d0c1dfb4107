#pragma once
// A scene's look, set from the scene file: ambient light and fog go to RenderSettings when it
// wakes (and whenever Apply is called); the sky colour goes to the main camera's background.
#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace engine {

class SceneRenderSettings final : public Component {
public:
    Color ambientLight{0.4f, 0.4f, 0.45f, 1.0f};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    bool setClearColor = false;  // when on, the main camera clears to clearColor
    Color clearColor{0.19f, 0.3f, 0.47f, 1.0f};

    void Apply() const;

    void Awake() override { Apply(); }
    void Start() override { Apply(); }  // cameras woken after us
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "SceneRenderSettings"; }
};

}  // namespace engine
