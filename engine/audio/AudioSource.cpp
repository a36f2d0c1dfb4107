/*
 * Turns play, pause and volume requests into calls on voices: main_ carries the clip started by
 * Play, and each one-shot gets a voice of its own. A voice is bound to the system's device, given
 * its settings and placement, and only then started. The source registers with the audio system on
 * first playback; from then on the system calls Sync once a frame to place, advance and drop
 * voices, and Rebind when the device changes or goes away.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

AudioSource::AudioSource() : main_(std::make_unique<AudioVoice>()) {}

AudioSource::~AudioSource() {
    // Voices go before the device they live on; the system may already be gone at teardown.
    main_.reset();
    oneShots_.clear();
    if (system_) system_->Unregister(this);
}

// Registers on first use, so a source that never plays is not walked each frame. Null means there
// is no current world.
AudioDevice* AudioSource::currentDevice() {
    if (!system_) {
        system_ = AudioSystem::Ensure();
        if (system_) system_->Register(this);
    }
    return system_ ? &system_->device() : nullptr;
}

void AudioSource::Rebind(AudioDevice* device) {
    if (!device) system_ = nullptr;  // the system is going away
    main_->Bind(device);
    for (auto& s : oneShots_) s.voice->Bind(device);
}

// Mute is applied as zero gain, so playback goes on unheard. Volume 0.5 with a one-shot scale of
// 0.8 gives a gain of 0.4.
void AudioSource::ApplySettings(AudioVoice& v, float volumeScale) {
    v.gain(mute_ ? 0.0f : volume_ * volumeScale);
    v.pitch(pitch_);
}

void AudioSource::ApplyPlacement(AudioVoice& v) {
    bool spatial = spatialBlend_ > 0.0f && system_ && transform();
    // At blend 0.5 a sound 10 units to the right is placed 5 units to the right. With no blend,
    // system or transform this stays zero and the voice is marked non-spatial.
    glm::vec3 relative(0.0f);
    // A partial blend pulls the sound towards the listener: less distance, less panning.
    if (spatial) relative = system_->RelativeToListener(transform()->position()) * spatialBlend_;
    v.placement(spatial, relative, minDistance_, maxDistance_);
}

void AudioSource::clip(std::shared_ptr<AudioClip> c) {
    if (c == clip_) return;
    clip_ = std::move(c);
    main_->Stop();
    pendingTime_ = 0.0f;
}

void AudioSource::volume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    ApplySettings(*main_, 1.0f);
    for (auto& s : oneShots_) ApplySettings(*s.voice, s.volumeScale);
}

void AudioSource::pitch(float p) {
    pitch_ = std::max(0.0f, p);
    ApplySettings(*main_, 1.0f);
    for (auto& s : oneShots_) ApplySettings(*s.voice, s.volumeScale);
}

void AudioSource::loop(bool l) {
    loop_ = l;
    main_->loop(l);
}

void AudioSource::mute(bool m) {
    mute_ = m;
    ApplySettings(*main_, 1.0f);
    for (auto& s : oneShots_) ApplySettings(*s.voice, s.volumeScale);
}

// The three spatial setters only store; Play, PlayOneShot and Sync pass the values on through
// ApplyPlacement.
void AudioSource::spatialBlend(float v) { spatialBlend_ = std::clamp(v, 0.0f, 1.0f); }
void AudioSource::minDistance(float v) { minDistance_ = std::max(v, 0.0f); }
void AudioSource::maxDistance(float v) { maxDistance_ = std::max(v, 0.0f); }

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    if (!clip_) return;
    main_->Bind(currentDevice());
    ApplySettings(*main_, 1.0f);
    main_->loop(loop_);
    ApplyPlacement(*main_);
    main_->Start(clip_, pendingTime_);
    // A time set while stopped counts for one Play; the next starts from 0.
    pendingTime_ = 0.0f;
    paused_ = false;
    // Another Play un-pauses the one-shots too, as if the whole source had been started.
    for (auto& s : oneShots_) s.voice->Resume();
}

void AudioSource::Stop() {
    main_->Stop();
    oneShots_.clear();
    pendingTime_ = 0.0f;
    paused_ = false;
}

void AudioSource::Pause() {
    paused_ = true;
    main_->Pause();
    for (auto& s : oneShots_) s.voice->Pause();
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    main_->Resume();
    for (auto& s : oneShots_) s.voice->Resume();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("PlayOneShot was called with a null audio clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    // Finished one-shots make room first, so a rapid fire of clicks does not pile up voices.
    std::erase_if(oneShots_, [](OneShot& s) { return s.voice->state() == AudioVoice::State::Stopped; });
    // A negative scale becomes 0; there is no upper limit, so a scale above 1 can make up for a
    // low volume.
    OneShot s{std::make_unique<AudioVoice>(), std::max(0.0f, volumeScale)};
    s.voice->Bind(currentDevice());
    ApplySettings(*s.voice, s.volumeScale);
    ApplyPlacement(*s.voice);
    s.voice->Start(oneShot, 0.0f);
    oneShots_.push_back(std::move(s));
}

bool AudioSource::isPlaying() {
    if (main_->playing()) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [](OneShot& s) { return s.voice->playing(); });
}

float AudioSource::time() {
    return main_->state() == AudioVoice::State::Stopped ? pendingTime_ : main_->time();
}

void AudioSource::time(float seconds) {
    float limit = clip_ ? clip_->length() : 0.0f;
    // With a 3 s clip, 5 becomes 3 and -1 becomes 0. Without a clip the limit is 0, so the clip
    // has to be set before the time.
    seconds = std::clamp(seconds, 0.0f, limit);
    if (main_->state() == AudioVoice::State::Stopped)
        pendingTime_ = seconds;
    else
        main_->time(seconds);
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::OnApplicationPause(bool paused) {
    if (system_) system_->ApplicationPause(paused);
}

void AudioSource::Refill() {
    main_->Refill();
    for (auto& s : oneShots_) s.voice->Refill();
}

// While held, advance is false: streams are still topped up and voices still placed, but their
// clock does not move.
void AudioSource::Sync(float unscaledSeconds, bool advance) {
    Refill();
    ApplyPlacement(*main_);
    if (advance) main_->Advance(unscaledSeconds);
    for (auto& s : oneShots_) {
        ApplyPlacement(*s.voice);
        if (advance) s.voice->Advance(unscaledSeconds);
    }
    // Runs after Advance so that a one-shot ending this frame is dropped in the same frame.
    std::erase_if(oneShots_, [](OneShot& s) { return s.voice->state() == AudioVoice::State::Stopped; });
}

}  // namespace engine
