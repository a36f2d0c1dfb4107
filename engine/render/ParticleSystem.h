#pragma once
// CPU particles drawn as camera-facing quads, all of one system in one instanced draw.
// Simulates on scaled time (a pause freezes it) in world space: particles keep where they
// were born when the emitter moves.
//
// A system plays for `duration` seconds (again and again when `loop`), emitting `rateOverTime`
// a second plus its bursts. When it has stopped emitting and its last particle has died it
// raises `stopped` once and then does its `stopAction`.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Random.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

// A value picked uniformly between two ends each time it is used.
struct MinMax {
    float min = 0.0f, max = 0.0f;
    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}
    MinMax(float a, float b) : min(a), max(b) {}
};

enum class ParticleShape { Sphere, Cone };
enum class ParticleStopAction { None, Disable, Destroy };

class ParticleSystem final : public Component {
public:
    struct Burst {
        float time = 0.0f;  // seconds into each cycle
        int count = 10;
    };
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 1.0f;
        Color color = colors::white;
    };

    // Main module.
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    int maxParticles = 1000;
    MinMax startLifetime{5.0f};
    MinMax startSpeed{5.0f};
    MinMax startSize{1.0f};
    Color startColor = colors::white;
    float gravityModifier = 0.0f;  // times 9.81 m/s² downwards
    ParticleStopAction stopAction = ParticleStopAction::None;
    // Emission.
    float rateOverTime = 10.0f;
    std::vector<Burst> bursts;
    // Shape: a sphere of `shapeRadius` (random directions) or a cone around the object's up.
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.0f;
    float shapeAngle = 25.0f;  // cone half angle, degrees
    // Over the lifetime: the colour runs from white to `endColor` (a multiplier), size to `endSize`.
    bool colorOverLifetime = false;
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float endSize = 1.0f;  // multiplier of the start size at death
    // Looks; a default soft, unlit, alpha-blended material when none.
    std::shared_ptr<Material> material;

    void Play();
    // Stops emitting; the living particles play out unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    void Simulate(float seconds);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // The particle's current colour and size, after the over-lifetime modules.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    // The material actually drawn with.
    const std::shared_ptr<Material>& drawMaterial() const;

    Notification<ParticleSystem*> stopped;

    std::string typeName() const override { return "ParticleSystem"; }
    void Awake() override;
    void Start() override;
    void Update() override;

protected:
    void OnEnable() override { RenderRegistry<ParticleSystem>::Add(this); }
    void OnDisable() override { RenderRegistry<ParticleSystem>::Remove(this); }

private:
    template <class>
    friend class RenderRegistry;
    void EmitOne();
    void FinishIfDone();

    int renderSlot_ = -1;
    std::vector<Particle> particles_;
    Rng rng_;
    float time_ = 0.0f;       // into the current cycle
    float emitCarry_ = 0.0f;  // fractional particles owed by the rate
    std::size_t nextBurst_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool stopRaised_ = true;
};

}  // namespace engine
