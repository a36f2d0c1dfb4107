#pragma once
// The sound side of one World: its device, its live sources and listeners, and the frame hook
// that keeps them in step (positions, finished one-shots, the silent clock, the loopback
// mixer). InstallAudio puts one in; a source made in a world without one gets a silent
// system, so game code never has to care whether sound is installed.
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioDevice.h"

namespace engine {

class World;
class AudioSource;
class AudioListener;

class AudioSystem {
public:
    // The system of the current world, if any.
    static AudioSystem* Current();
    // The current world's system, made silent (no device, no warning) when there is none.
    // Null only when there is no world at all.
    static AudioSystem* Ensure();

    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioDevice& device() { return *device_; }
    World& world() { return world_; }
    // Swaps the device; what is playing carries on from where it was on the new one.
    void Reopen(const AudioOptions& options);

    // The listener sounds are heard from: the last one enabled, or the world origin facing +z.
    AudioListener* listener() const;
    glm::vec3 listenerPosition() const;
    glm::quat listenerRotation() const;
    // Where a world point sits for OpenAL, relative to the listener (OpenAL looks down -z).
    glm::vec3 RelativeToListener(const glm::vec3& world) const;

    // Global volume and pause, as the listener exposes them.
    void volume(float v);
    float volume() const { return volume_; }
    void pause(bool p);
    bool pause() const { return listenerPaused_; }
    // The application going to the background (or back): everything holds still meanwhile.
    void ApplicationPause(bool paused);
    bool applicationPaused() const { return appPaused_; }

    // Loopback only: when on, the sound mixed during frames is kept for TakeCaptured.
    void capture(bool on) { capture_ = on; }
    std::vector<float> TakeCaptured() { return std::move(captured_); }

    // One frame: placements, silent clocks, finished one-shots, loopback mixing.
    void Update(float unscaledSeconds);

    const std::vector<AudioSource*>& sources() const { return sources_; }
    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    void Register(AudioListener* listener);
    void Unregister(AudioListener* listener);

private:
    friend AudioSystem& InstallAudio(World& world, const AudioOptions& options);
    AudioSystem(World& world, const AudioOptions& options);
    bool holding() const { return listenerPaused_ || appPaused_; }
    void ApplyHold();

    World& world_;
    std::unique_ptr<AudioDevice> device_;
    int hookId_ = 0;
    std::vector<AudioSource*> sources_;
    std::vector<AudioSource*> syncing_;  // a copy walked while syncing: a sync may destroy sources
    std::vector<AudioListener*> listeners_;
    float volume_ = 1.0f;
    bool listenerPaused_ = false;
    bool appPaused_ = false;
    bool capture_ = false;
    std::vector<float> captured_;
    double pendingFrames_ = 0.0;
    float sinceCollect_ = 0.0f;
};

// Puts sound into `world` (or re-opens the device of the one it has) and returns it.
AudioSystem& InstallAudio(World& world, const AudioOptions& options);
AudioSystem& InstallAudio(World& world, AudioMode mode = AudioMode::Default);

}  // namespace engine
