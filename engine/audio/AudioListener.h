#pragma once
// The ears of the scene, usually on the camera. Its transform places 3D sounds; the static
// volume and pause act on every sound of the world.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    // Master volume, 0..1 (above 1 amplifies).
    static float volume();
    static void volume(float v);
    // Pauses every source at once without touching their own paused state.
    static bool pause();
    static void pause(bool p);

    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "AudioListener"; }
};

}  // namespace engine
