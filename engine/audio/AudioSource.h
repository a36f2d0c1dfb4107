#pragma once
// Plays clips from a game object: one clip at a time with Play (which `time` and `isPlaying`
// describe), plus any number of overlapping one-shots. Works the same with or without a sound
// device; without one, playback follows the frame clock.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;
class AudioVoice;
class AudioDevice;

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Changing the clip stops what Play started, as a new tape would.
    void clip(std::shared_ptr<AudioClip> c);

    float volume() const { return volume_; }
    void volume(float v);
    float pitch() const { return pitch_; }
    void pitch(float p);  // playback rate: 0.5 is an octave down and twice as long
    bool loop() const { return loop_; }
    void loop(bool l);
    bool mute() const { return mute_; }
    void mute(bool m);
    bool playOnAwake() const { return playOnAwake_; }
    void playOnAwake(bool v) { playOnAwake_ = v; }
    // 0: 2D, heard the same wherever the object is; 1: fully placed in 3D by the transform.
    float spatialBlend() const { return spatialBlend_; }
    void spatialBlend(float v);
    // 3D attenuation: full volume within minDistance, falling off as 1/distance up to maxDistance.
    float minDistance() const { return minDistance_; }
    void minDistance(float v);
    float maxDistance() const { return maxDistance_; }
    void maxDistance(float v);

    // Plays `clip` from the start (or from where `time` was set while stopped).
    void Play();
    void Stop();   // stops the clip and every one-shot
    void Pause();  // holds the clip and every one-shot where they are
    void UnPause();
    // Plays `clip` over whatever else plays, at volume * volumeScale; it cannot be stopped alone.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

    // True while the clip or any one-shot is playing (false while paused).
    bool isPlaying();
    // Seconds into the clip Play started; settable, which seeks.
    float time();
    void time(float seconds);
    int activeOneShots() const { return static_cast<int>(oneShots_.size()); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "AudioSource"; }

    // The audio system's side: moves onto a device, and one frame of upkeep.
    void Rebind(AudioDevice* device);
    void Sync(float unscaledSeconds, bool advance);
    // Tops up the streams of long clips playing here.
    void Refill();

private:
    void ApplySettings(AudioVoice& v, float volumeScale);
    void ApplyPlacement(AudioVoice& v);
    AudioDevice* currentDevice();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    float spatialBlend_ = 0.0f;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;

    std::unique_ptr<AudioVoice> main_;
    struct OneShot {
        std::unique_ptr<AudioVoice> voice;
        float volumeScale;
    };
    std::vector<OneShot> oneShots_;
    float pendingTime_ = 0.0f;
    bool paused_ = false;
    AudioSystem* system_ = nullptr;
};

}  // namespace engine
