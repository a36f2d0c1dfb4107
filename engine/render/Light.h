#pragma once
// The directional light: it shines along its transform's forward. The scene's ambient colour
// and fog are in RenderSettings.
#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

class Light final : public Component {
public:
    Color color = colors::white;
    float intensity = 1.0f;

    // The first enabled light, which is the one the renderer uses; null if none.
    static Light* main();
    // Direction the light travels, in world space.
    glm::vec3 direction() const;

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "Light"; }

protected:
    void OnEnable() override { RenderRegistry<Light>::Add(this); }
    void OnDisable() override { RenderRegistry<Light>::Remove(this); }

private:
    template <class>
    friend class RenderRegistry;
    int renderSlot_ = -1;
};

}  // namespace engine
