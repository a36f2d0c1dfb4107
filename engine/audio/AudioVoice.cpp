#include "engine/audio/AudioVoice.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

AudioVoice::~AudioVoice() { Unbind(); }

void AudioVoice::Unbind() {
    if (!bound()) {
        device_ = nullptr;
        return;
    }
    // Keep where playback had got to, so a new device carries on from there.
    Poll();
    if (state_ != State::Stopped) {
        float t = 0.0f;
        alGetSourcef(source_, AL_SEC_OFFSET, &t);
        time_ = t;
    }
    device_->MakeCurrent();
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    source_ = 0;
    device_ = nullptr;
}

void AudioVoice::Bind(AudioDevice* device) {
    if (device == device_ && (bound() || !device || !device->active())) return;
    Unbind();
    device_ = device;
    if (!device_ || !device_->active()) return;
    device_->MakeCurrent();
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) {
        // Out of voices: this one goes on silently on the frame clock.
        Log::Warning("Audio: no free voice; a sound plays silently");
        return;
    }
    source_ = id;
    ApplyAll();
    if (state_ != State::Stopped && clip_) {
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(device_->BufferFor(clip_)));
        alSourcef(source_, AL_SEC_OFFSET, time_);
        if (state_ == State::Playing) alSourcePlay(source_);
    }
}

void AudioVoice::ApplyAll() {
    alSourcef(source_, AL_GAIN, gain_);
    alSourcef(source_, AL_PITCH, pitch_);
    alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    ApplyPlacement();
}

void AudioVoice::ApplyPlacement() {
    // Always listener-relative: the system works out where the listener is, and a 2D sound
    // sits on the listener, where distance and panning do nothing.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    if (spatial_) {
        alSource3f(source_, AL_POSITION, relative_.x, relative_.y, relative_.z);
        alSourcef(source_, AL_REFERENCE_DISTANCE, minDistance_);
        alSourcef(source_, AL_MAX_DISTANCE, maxDistance_);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
    }
}

void AudioVoice::Start(std::shared_ptr<const AudioClip> clip, float offsetSeconds) {
    if (clip_ != clip && bound()) {
        device_->MakeCurrent();
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
    }
    clip_ = std::move(clip);
    if (!clip_) {
        state_ = State::Stopped;
        time_ = 0.0f;
        return;
    }
    time_ = std::clamp(offsetSeconds, 0.0f, clip_->length());
    state_ = State::Playing;
    if (!bound()) return;
    device_->MakeCurrent();
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(device_->BufferFor(clip_)));
    alSourcef(source_, AL_SEC_OFFSET, time_);
    alSourcePlay(source_);
}

void AudioVoice::Stop() {
    state_ = State::Stopped;
    time_ = 0.0f;
    if (!bound()) return;
    device_->MakeCurrent();
    alSourceStop(source_);
    alSourceRewind(source_);
}

void AudioVoice::Pause() {
    if (state() != State::Playing) return;
    state_ = State::Paused;
    if (!bound()) return;
    device_->MakeCurrent();
    alSourcePause(source_);
}

void AudioVoice::Resume() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    if (!bound()) return;
    device_->MakeCurrent();
    alSourcePlay(source_);
}

void AudioVoice::Poll() {
    if (!bound() || state_ != State::Playing) return;
    device_->MakeCurrent();
    ALint s = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &s);
    if (s == AL_STOPPED || s == AL_INITIAL) {
        state_ = State::Stopped;
        time_ = 0.0f;
    }
}

AudioVoice::State AudioVoice::state() {
    Poll();
    return state_;
}

float AudioVoice::time() {
    Poll();
    if (bound() && state_ != State::Stopped) {
        float t = 0.0f;
        alGetSourcef(source_, AL_SEC_OFFSET, &t);
        return t;
    }
    return time_;
}

void AudioVoice::time(float seconds) {
    float limit = clip_ ? clip_->length() : 0.0f;
    time_ = std::clamp(seconds, 0.0f, limit);
    if (bound() && state() != State::Stopped) {
        device_->MakeCurrent();
        alSourcef(source_, AL_SEC_OFFSET, time_);
    }
}

void AudioVoice::gain(float g) {
    g = std::max(0.0f, g);
    if (g == gain_) return;
    gain_ = g;
    if (bound()) {
        device_->MakeCurrent();
        alSourcef(source_, AL_GAIN, gain_);
    }
}

void AudioVoice::pitch(float p) {
    p = std::isfinite(p) ? std::max(0.0f, p) : 1.0f;
    if (p == pitch_) return;
    pitch_ = p;
    if (bound()) {
        device_->MakeCurrent();
        alSourcef(source_, AL_PITCH, pitch_);
    }
}

void AudioVoice::loop(bool l) {
    if (l == loop_) return;
    loop_ = l;
    if (bound()) {
        device_->MakeCurrent();
        alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    }
}

void AudioVoice::placement(bool spatial, const glm::vec3& relative, float minDistance, float maxDistance) {
    minDistance = std::max(minDistance, 0.0001f);
    maxDistance = std::max(maxDistance, minDistance);
    if (spatial == spatial_ && relative == relative_ && minDistance == minDistance_ &&
        maxDistance == maxDistance_)
        return;
    spatial_ = spatial;
    relative_ = relative;
    minDistance_ = minDistance;
    maxDistance_ = maxDistance;
    if (bound()) {
        device_->MakeCurrent();
        ApplyPlacement();
    }
}

void AudioVoice::Advance(float seconds) {
    if (bound() || state_ != State::Playing || !clip_ || seconds <= 0.0f) return;
    time_ += seconds * pitch_;
    float length = clip_->length();
    if (time_ < length) return;
    if (loop_ && length > 0.0f) {
        time_ = std::fmod(time_, length);
    } else {
        state_ = State::Stopped;
        time_ = 0.0f;
    }
}

}  // namespace engine
