#pragma once
// One sound being played: a clip, its position in the clip and its mixing settings. On an
// active device it drives an OpenAL source, which then knows best where playback is; on a
// silent one it keeps the same state on the frame clock (Advance), so a caller cannot tell
// the difference from isPlaying and time.
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

namespace engine {

class AudioClip;
class AudioDevice;

class AudioVoice {
public:
    enum class State { Stopped, Playing, Paused };

    AudioVoice();
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // Moves the voice onto `device` (null: none), carrying over what is playing and where.
    void Bind(AudioDevice* device);
    // Releases the OpenAL source, keeping the state and the position for a later Bind.
    void Unbind();
    AudioDevice* device() const { return device_; }

    void Start(std::shared_ptr<const AudioClip> clip, float offsetSeconds);
    void Stop();
    void Pause();
    void Resume();

    State state();
    bool playing() { return state() == State::Playing; }
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // Seconds into the clip (in the clip's own time, so pitch does not change its meaning).
    float time();
    void time(float seconds);

    // Mixing settings; cheap to call every frame, they only reach OpenAL when they change.
    void gain(float g);
    float gain() const { return gain_; }
    void pitch(float p);
    float pitch() const { return pitch_; }
    void loop(bool l);
    bool loop() const { return loop_; }
    // Where the sound is, relative to the listener, in OpenAL's axes. Not spatial: 2D sound,
    // the same in both ears at any distance.
    void placement(bool spatial, const glm::vec3& relative, float minDistance, float maxDistance);

    // Silent devices only: moves playback on by `seconds` of real time.
    void Advance(float seconds);
    // Streamed clips only: tops up the decoded blocks queued ahead of the mixer. Called every
    // frame, and between the loopback mixer's chunks; does nothing for a clip held whole.
    void Refill();

    std::uint32_t sourceId() const { return source_; }

private:
    bool bound() const { return source_ != 0; }
    void ApplyAll();
    void ApplyPlacement();
    // Reads OpenAL's view back: a source it reports stopped has reached the end of its clip.
    void Poll();
    // Streaming: the queue of decoded blocks, started from a point of the clip.
    bool streaming() const;
    void StreamFrom(float seconds);
    void Fill();
    void ClearQueue();
    float StreamTime();
    void ApplyLooping();

    AudioDevice* device_ = nullptr;
    std::uint32_t source_ = 0;
    std::shared_ptr<const AudioClip> clip_;
    State state_ = State::Stopped;
    float time_ = 0.0f;
    float gain_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool spatial_ = false;
    glm::vec3 relative_{0.0f};
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    struct Stream;
    std::unique_ptr<Stream> stream_;
};

}  // namespace engine
