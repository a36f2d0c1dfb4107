#include "engine/audio/AudioSystem.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// One system per world; worlds come and go in tests, so they are looked up, not owned here.
std::map<World*, AudioSystem*>& Systems() {
    static std::map<World*, AudioSystem*> systems;
    return systems;
}

constexpr float kCollectEvery = 2.0f;  // seconds between sweeps of unused sound buffers
constexpr int kMixChunk = 2048;        // frames the loopback mixer renders between stream top-ups
}  // namespace

AudioSystem* AudioSystem::Current() {
    World* w = World::Current();
    if (!w) return nullptr;
    auto it = Systems().find(w);
    return it == Systems().end() ? nullptr : it->second;
}

AudioSystem* AudioSystem::Ensure() {
    if (AudioSystem* s = Current()) return s;
    World* w = World::Current();
    if (!w) return nullptr;
    AudioOptions silent;
    silent.mode = AudioMode::Silent;
    return &InstallAudio(*w, silent);
}

AudioSystem& InstallAudio(World& world, const AudioOptions& options) {
    auto& systems = Systems();
    if (auto it = systems.find(&world); it != systems.end()) {
        it->second->Reopen(options);
        return *it->second;
    }
    auto* system = new AudioSystem(world, options);
    systems[&world] = system;
    world.OnTeardown([&world] {
        auto& all = Systems();
        if (auto it = all.find(&world); it != all.end()) {
            delete it->second;
            all.erase(it);
        }
    });
    return *system;
}

AudioSystem& InstallAudio(World& world, AudioMode mode) {
    AudioOptions options;
    options.mode = mode;
    return InstallAudio(world, options);
}

AudioSystem::AudioSystem(World& world, const AudioOptions& options)
    : world_(world), device_(AudioDevice::Open(options)) {
    // After LateUpdate, so sources follow where their objects ended the frame.
    hookId_ =
        world_.AddHook(FramePhase::AfterLateUpdate, [this](float) { Update(Time::unscaledDeltaTime()); });
}

AudioSystem::~AudioSystem() {
    world_.RemoveHook(hookId_);
    for (AudioSource* s : sources_) s->Rebind(nullptr);
    sources_.clear();
    device_.reset();
}

void AudioSystem::Reopen(const AudioOptions& options) {
    auto fresh = AudioDevice::Open(options);
    fresh->MakeCurrent();
    if (fresh->active()) alListenerf(AL_GAIN, volume_);
    for (AudioSource* s : sources_) s->Rebind(fresh.get());
    std::swap(device_, fresh);
    fresh.reset();
    device_->MakeCurrent();
    pendingFrames_ = 0.0;
    ApplyHold();
}

void AudioSystem::Register(AudioSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) { std::erase(sources_, source); }

void AudioSystem::Register(AudioListener* listener) {
    std::erase(listeners_, listener);
    listeners_.push_back(listener);
}

void AudioSystem::Unregister(AudioListener* listener) { std::erase(listeners_, listener); }

AudioListener* AudioSystem::listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

glm::vec3 AudioSystem::listenerPosition() const {
    AudioListener* l = listener();
    return l && l->transform() ? l->transform()->position() : glm::vec3(0.0f);
}

glm::quat AudioSystem::listenerRotation() const {
    AudioListener* l = listener();
    return l && l->transform() ? l->transform()->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

glm::vec3 AudioSystem::RelativeToListener(const glm::vec3& world) const {
    // Into the listener's frame (+x right, +y up, +z forward), then OpenAL's (forward is -z).
    glm::vec3 local = glm::inverse(listenerRotation()) * (world - listenerPosition());
    return {local.x, local.y, -local.z};
}

void AudioSystem::volume(float v) {
    volume_ = std::max(0.0f, v);
    if (device_->active()) {
        device_->MakeCurrent();
        alListenerf(AL_GAIN, volume_);
    }
}

void AudioSystem::pause(bool p) {
    listenerPaused_ = p;
    ApplyHold();
}

void AudioSystem::ApplicationPause(bool paused) {
    appPaused_ = paused;
    ApplyHold();
}

void AudioSystem::ApplyHold() { device_->Pause(holding()); }

void AudioSystem::Update(float unscaledSeconds) {
    device_->MakeCurrent();
    bool advance = !holding();
    // Sources may be destroyed by what a sync triggers; walk a copy.
    syncing_ = sources_;
    for (AudioSource* s : syncing_)
        if (std::find(sources_.begin(), sources_.end(), s) != sources_.end())
            s->Sync(unscaledSeconds, advance);

    // The loopback mixer runs on the frame clock, so a test world hears its frames exactly.
    if (device_->loopback() && advance && unscaledSeconds > 0.0f) {
        pendingFrames_ += static_cast<double>(unscaledSeconds) * device_->frequency();
        int frames = static_cast<int>(std::floor(pendingFrames_));
        pendingFrames_ -= frames;
        // In chunks well inside a stream's queue, topping the streams up between them, so a
        // long frame mixes a streamed clip without running it dry.
        while (frames > 0) {
            const int chunk = std::min(frames, kMixChunk);
            frames -= chunk;
            std::vector<float> mixed = device_->Render(chunk);
            if (capture_) captured_.insert(captured_.end(), mixed.begin(), mixed.end());
            if (frames > 0)
                for (AudioSource* s : sources_) s->Refill();
        }
    }

    sinceCollect_ += unscaledSeconds;
    if (sinceCollect_ >= kCollectEvery) {
        sinceCollect_ = 0.0f;
        device_->Collect();
    }
}

}  // namespace engine
