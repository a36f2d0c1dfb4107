/*
 * Simulates particles on the CPU. Update passes the frame time to Simulate, which first ages,
 * moves and drops the living particles, then emits new ones through EmitOne, then lets
 * FinishIfDone check whether the system has ended. Play resets the cycle clock, the fractional
 * carry and the burst index that Simulate advances. Stop ends emission; the end is raised at once
 * if no particle is left, otherwise by a later Simulate. ColorOf and SizeOf work out a particle's
 * looks from its age without changing it.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Equal ends return without drawing from rng, so a constant setting does not advance the random
// stream.
float Pick(Rng& rng, const MinMax& m) { return m.min == m.max ? m.min : rng.Range(m.min, m.max); }

// A soft round dot, made once, for systems without a material of their own.
const std::shared_ptr<Material>& DefaultParticleMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto tex = std::make_shared<Texture2D>(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Pixel centres map into -1..1: x = 0 gives -0.96875 and x = 31 gives 0.96875, so
                // the dot is centred.
                const float dx = (static_cast<float>(x) + 0.5f) / 16.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / 16.0f - 1.0f;
                const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                tex->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, a * a));
            }
        tex->name("ParticleDot");
        tex->wrapMode = WrapMode::Clamp;
        auto m = Material::Create("Default-Particle");
        m->mainTexture = tex;
        m->lit = false;
        m->doubleSided = true;
        m->blend = BlendMode::AlphaBlend;
        return m;
    }();
    return material;
}
}  // namespace

const std::shared_ptr<Material>& ParticleSystem::drawMaterial() const {
    return material ? material : DefaultParticleMaterial();
}

void ParticleSystem::Awake() {
    // Each system has its own stream, seeded from the game's, so runs repeat with the same --seed.
    rng_.Seed(Random::stream().NextU32());
}

void ParticleSystem::Start() {
    if (playOnAwake && !playing_) Play();
}

void ParticleSystem::Play() {
    playing_ = true;
    emitting_ = true;
    stopRaised_ = false;
    time_ = 0.0f;
    emitCarry_ = 0.0f;
    nextBurst_ = 0;
    // Simulate walks the bursts with one rising index, so they must be in time order.
    std::sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) particles_.clear();
    FinishIfDone();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
    // Particles emitted by hand after the end make the system raise stopped again once they die.
    if (count > 0) stopRaised_ = false;
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    const Transform* t = transform();
    glm::vec3 dir;
    glm::vec3 offset(0.0f);
    if (shape == ParticleShape::Sphere) {
        dir = rng_.OnUnitSphere();
        offset = dir * shapeRadius * rng_.Value();
    } else {
        // Uniform over the cone's cap around local +y.
        const float cosMax = std::cos(glm::radians(std::clamp(shapeAngle, 0.0f, 180.0f)));
        // A height drawn evenly from cosMax to 1 gives equal areas equal odds; at 25 degrees z
        // runs from about 0.906 to 1.
        const float z = 1.0f - rng_.Value() * (1.0f - cosMax);
        const float phi = rng_.Value() * glm::two_pi<float>();
        const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = t->rotation() * glm::vec3(s * std::cos(phi), z, s * std::sin(phi));
        const glm::vec2 disc = rng_.InsideUnitCircle() * shapeRadius;
        offset = t->rotation() * glm::vec3(disc.x, 0.0f, disc.y);
    }
    Particle p;
    p.position = t->position() + offset;
    p.velocity = dir * Pick(rng_, startSpeed);
    // The floor keeps the age / lifetime divisions in ColorOf and SizeOf away from zero.
    p.lifetime = std::max(Pick(rng_, startLifetime), 1e-4f);
    p.size = Pick(rng_, startSize);
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    // Age and move what is alive, then drop the dead (order kept: older draw first).
    const glm::vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());

    if (emitting_) {
        const float cycle = std::max(duration, 1e-3f);
        float remaining = dt;
        // Splits dt at cycle ends: with a 5 s loop at 4.9 s and dt 0.3, a step of 0.1 finishes the
        // cycle and one of 0.2 opens the next.
        while (remaining > 0.0f && emitting_) {
            const float step = std::min(remaining, cycle - time_);
            const float end = time_ + step;
            emitCarry_ += rateOverTime * step;
            // Only whole particles are emitted: at 10 a second and 0.016 s steps, 0.16 is owed
            // each step; the seventh reaches 1.12, emits one and carries 0.12.
            const int byRate = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(byRate);
            for (int i = 0; i < byRate; ++i) EmitOne();
            while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end) {
                for (int i = 0; i < bursts[nextBurst_].count; ++i) EmitOne();
                ++nextBurst_;
            }
            time_ = end;
            remaining -= step;
            if (time_ >= cycle - 1e-6f) {
                if (loop) {
                    time_ = 0.0f;
                    nextBurst_ = 0;
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    FinishIfDone();
}

void ParticleSystem::FinishIfDone() {
    if (emitting_ || !particles_.empty() || stopRaised_) return;
    // Set before the handlers run, so one that calls Stop does not raise stopped again. It starts
    // true, so a system that never played or emitted raises nothing.
    stopRaised_ = true;
    playing_ = false;
    stopped.Invoke(this);
    switch (stopAction) {
        case ParticleStopAction::None:
            break;
        case ParticleStopAction::Disable:
            gameObject()->SetActive(false);
            break;
        case ParticleStopAction::Destroy:
            engine::Destroy(gameObject());
            break;
    }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    if (!colorOverLifetime) return p.color;
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.color * glm::mix(colors::white, endColor, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // With endSize 3, a particle halfway through its life is drawn at 1 + 2 * 0.5 = 2 times its
    // start size.
    return p.size * (1.0f + (endSize - 1.0f) * t);
}

}  // namespace engine
