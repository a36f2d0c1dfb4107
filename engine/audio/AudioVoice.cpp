/*
 * Plays one clip through an OpenAL source or, while it has none, as a position moved on by
 * Advance. The clip, state and mixing settings are kept here either way, so Bind can rebuild a
 * source from them and Unbind can save the source's position back into time_. While a source
 * exists, OpenAL holds the live position, and Poll brings state_ up to date from it. A clip held
 * whole uses one buffer from the device; a streamed one goes from its reader through Fill into the
 * source's queue, and Refill must run regularly to reuse the played blocks.
 */
#include "engine/audio/AudioVoice.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Log.h"

namespace engine {

// A few blocks of a streamed clip, decoded ahead of the mixer: about a third of a second at
// 44.1 kHz, enough to ride out a slow frame, where the whole track would be megabytes.
struct AudioVoice::Stream {
    static constexpr int kBlocks = 4;
    static constexpr int kBlockFrames = 4096;
    // Made anew by each StreamFrom and dropped by Stop, so Fill has to allow for null.
    std::unique_ptr<AudioStream> reader;
    ALuint buffers[kBlocks] = {};
    // Once ClearQueue has run, a buffer id is either here or in queued; ids move between the two
    // only as OpenAL takes or returns them.
    std::vector<ALuint> free;
    struct Queued {
        ALuint id;
        long long start;  // the clip frame the block begins at
        int frames;
    };
    // Same order as the source's own queue, oldest first, which lets Refill and StreamTime match
    // the two by position.
    std::deque<Queued> queued;
    std::vector<float> samples;
    std::vector<ALshort> pcm;
};

// Defined here, not in the header, because destroying stream_ needs the complete Stream type.
AudioVoice::AudioVoice() = default;
// Unbind calls into the device while a source is held, so the device must outlive the voice or be
// unbound first.
AudioVoice::~AudioVoice() { Unbind(); }

bool AudioVoice::streaming() const { return bound() && clip_ && clip_->streamed(); }

void AudioVoice::ApplyLooping() {
    // A streamed clip loops in its reader; OpenAL looping would replay the queue instead.
    const bool alLoop = loop_ && !(clip_ && clip_->streamed());
    alSourcei(source_, AL_LOOPING, alLoop ? AL_TRUE : AL_FALSE);
}

// Empties the source and marks all the stream's buffers free. The stop comes first because OpenAL
// refuses to change the buffer of a playing or paused source; setting buffer 0 then releases the
// whole queue, played or not.
void AudioVoice::ClearQueue() {
    if (!bound()) return;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    if (!stream_) return;
    stream_->queued.clear();
    stream_->free.assign(std::begin(stream_->buffers), std::end(stream_->buffers));
}

// Restarts the queue at a point of the clip and leaves the source stopped, so the caller decides
// whether to play. Needs a bound voice with a streamed clip.
void AudioVoice::StreamFrom(float seconds) {
    device_->MakeCurrent();
    if (!stream_) {
        auto s = std::make_unique<Stream>();
        // Clears any older error, so the check below speaks only for alGenBuffers.
        alGetError();
        alGenBuffers(Stream::kBlocks, s->buffers);
        if (alGetError() != AL_NO_ERROR) {
            Log::Error("Audio: no sound buffers left to stream '" + clip_->name() + "'");
            return;
        }
        // Room for a full stereo block: 4096 frames of 2 channels, 8192 floats.
        s->samples.resize(static_cast<std::size_t>(Stream::kBlockFrames) * 2);
        // Stored only once the buffers exist; after a failure stream_ stays null and the next
        // StreamFrom tries again.
        stream_ = std::move(s);
    }
    ClearQueue();
    stream_->reader = std::make_unique<AudioStream>(clip_);
    // Worked out in double: a float counts whole frames exactly only up to 16777216, about 380
    // seconds at 44.1 kHz. 1.5 seconds there gives frame 66150.
    const auto frame =
        static_cast<long long>(std::llround(static_cast<double>(seconds) * clip_->frequency()));
    if (!stream_->reader->Seek(frame)) return;
    Fill();
}

void AudioVoice::Fill() {
    Stream& s = *stream_;
    if (!s.reader) return;
    const bool floats = device_->floatBuffers();
    const int channels = clip_->channels();
    while (!s.free.empty() && !s.reader->ended()) {
        const int n = s.reader->Read(s.samples.data(), Stream::kBlockFrames, loop_);
        // A block may hold fewer than kBlockFrames frames, so n, not the constant, sizes the
        // upload and is recorded in the queue.
        if (n <= 0) break;
        const ALuint id = s.free.back();
        const auto count = static_cast<std::size_t>(n) * static_cast<std::size_t>(channels);
        if (floats) {
            alBufferData(id, channels == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32,
                         s.samples.data(), static_cast<ALsizei>(count * sizeof(float)), clip_->frequency());
        } else {
            s.pcm.resize(count);
            std::transform(
                s.samples.begin(), s.samples.begin() + static_cast<std::ptrdiff_t>(count), s.pcm.begin(),
                [](float v) { return static_cast<ALshort>(std::clamp(v, -1.0f, 1.0f) * 32767.0f); });
            alBufferData(id, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.pcm.data(),
                         static_cast<ALsizei>(count * sizeof(ALshort)), clip_->frequency());
        }
        alSourceQueueBuffers(source_, 1, &id);
        s.free.pop_back();
        s.queued.push_back({id, s.reader->position() - n, n});
    }
}

// Reads state_ directly: state() would go through Poll, which itself calls Refill. A paused voice
// is topped up too, but not restarted.
void AudioVoice::Refill() {
    if (!streaming() || !stream_ || state_ == State::Stopped) return;
    device_->MakeCurrent();
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    // OpenAL hands buffers back in the order they were queued, so the one unqueued is the front
    // entry.
    for (; processed > 0 && !stream_->queued.empty(); --processed) {
        ALuint id = 0;
        alSourceUnqueueBuffers(source_, 1, &id);
        stream_->queued.pop_front();
        stream_->free.push_back(id);
    }
    Fill();
    if (state_ != State::Playing || stream_->queued.empty()) return;
    // A source that ran dry (a long frame) stops; it picks up again from the next block.
    ALint s = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &s);
    if (s != AL_PLAYING) alSourcePlay(source_);
}

// Turns the offset within the queue into a clip position. With 4096-frame blocks starting at 40960
// and 45056, an offset of 5000 passes the first and lands 904 frames into the second: frame 45960,
// about 1.04 seconds at 44.1 kHz. An offset beyond the queue gives the end of its last block.
float AudioVoice::StreamTime() {
    if (!stream_ || stream_->queued.empty()) return time_;
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    // The offset counts from the first block still queued, played or not.
    long long at = stream_->queued.back().start + stream_->queued.back().frames;
    for (const auto& q : stream_->queued) {
        if (offset < q.frames) {
            at = q.start + offset;
            break;
        }
        offset -= q.frames;
    }
    return static_cast<float>(static_cast<double>(at) / clip_->frequency());
}

void AudioVoice::Unbind() {
    if (!bound()) {
        device_ = nullptr;
        return;
    }
    // Keep where playback had got to, so a new device carries on from there.
    Poll();
    if (state_ != State::Stopped) time_ = time();
    device_->MakeCurrent();
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    // Only after the detach above, because OpenAL will not delete a buffer still attached to a
    // source. A whole clip's buffer came from the device and is not deleted here.
    if (stream_) alDeleteBuffers(Stream::kBlocks, stream_->buffers);
    stream_.reset();
    alDeleteSources(1, &source_);
    source_ = 0;
    device_ = nullptr;
}

void AudioVoice::Bind(AudioDevice* device) {
    // A voice on an active device that got no source earlier falls through and tries again.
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
    // Settings changed while there was no source were only stored, so the new source gets them
    // all.
    ApplyAll();
    if (state_ != State::Stopped && clip_) {
        if (clip_->streamed()) {
            StreamFrom(time_);
        } else {
            alSourcei(source_, AL_BUFFER, static_cast<ALint>(device_->BufferFor(clip_)));
            alSourcef(source_, AL_SEC_OFFSET, time_);
        }
        // A paused voice is made ready but not started; Resume plays it.
        if (state_ == State::Playing) alSourcePlay(source_);
    }
}

void AudioVoice::ApplyAll() {
    alSourcef(source_, AL_GAIN, gain_);
    alSourcef(source_, AL_PITCH, pitch_);
    ApplyLooping();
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
    // Must happen while the old clip is still set up on the source. The stream's buffers are kept
    // for a later streamed clip.
    if (clip_ != clip && bound()) {
        device_->MakeCurrent();
        ClearQueue();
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
    ApplyLooping();
    if (clip_->streamed()) {
        StreamFrom(time_);
    } else {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(device_->BufferFor(clip_)));
        alSourcef(source_, AL_SEC_OFFSET, time_);
    }
    alSourcePlay(source_);
}

void AudioVoice::Stop() {
    state_ = State::Stopped;
    time_ = 0.0f;
    if (!bound()) return;
    device_->MakeCurrent();
    if (streaming()) {
        ClearQueue();
        if (stream_) stream_->reader.reset();
        return;
    }
    alSourceStop(source_);
    alSourceRewind(source_);
}

void AudioVoice::Pause() {
    // Asks state(), not state_, so a sound that has just ended becomes Stopped rather than Paused.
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

// Only a Playing voice can change here; a paused one is left alone, and one without a source is
// ended by Advance.
void AudioVoice::Poll() {
    if (!bound() || state_ != State::Playing) return;
    device_->MakeCurrent();
    ALint s = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &s);
    if (s != AL_STOPPED && s != AL_INITIAL) return;
    // A stream that ran dry goes on while its file has more to give.
    if (streaming()) {
        // Refill also restarts the source, so blocks in the queue afterwards mean playback goes
        // on; an empty queue means the clip is over.
        Refill();
        if (stream_ && !stream_->queued.empty()) return;
    }
    state_ = State::Stopped;
    time_ = 0.0f;
}

AudioVoice::State AudioVoice::state() {
    Poll();
    return state_;
}

float AudioVoice::time() {
    Poll();
    if (bound() && state_ != State::Stopped) {
        if (streaming()) return StreamTime();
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
        if (streaming()) {
            // Queued blocks belong to the old position, so the queue is rebuilt. That stops the
            // source, hence the play below, which a paused voice skips.
            StreamFrom(time_);
            if (state_ == State::Playing) alSourcePlay(source_);
        } else {
            alSourcef(source_, AL_SEC_OFFSET, time_);
        }
    }
}

void AudioVoice::gain(float g) {
    // OpenAL rejects a negative gain. The argument order also turns NaN into 0.
    g = std::max(0.0f, g);
    if (g == gain_) return;
    gain_ = g;
    if (bound()) {
        device_->MakeCurrent();
        alSourcef(source_, AL_GAIN, gain_);
    }
}

void AudioVoice::pitch(float p) {
    // A NaN let through would spread into time_ in Advance, and would never compare equal to the
    // stored pitch.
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
        ApplyLooping();
    }
}

void AudioVoice::placement(bool spatial, const glm::vec3& relative, float minDistance, float maxDistance) {
    // Keeps the minimum above zero and the maximum no smaller than it: 2 and 1 become 2 and 2.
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
    // Clip time, not real time: 0.5 seconds at pitch 2 moves 1 second, and pitch 0 holds still.
    time_ += seconds * pitch_;
    float length = clip_->length();
    if (time_ < length) return;
    if (loop_ && length > 0.0f) {
        // The overshoot is kept, so loops do not drift: 3.75 in a 3-second clip becomes 0.75, and
        // a step longer than the clip still lands inside it.
        time_ = std::fmod(time_, length);
    } else {
        state_ = State::Stopped;
        time_ = 0.0f;
    }
}

}  // namespace engine
