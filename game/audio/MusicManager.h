#pragma once
// The background music: one audio source, one current track. Tracks load from "tracks/<id>";
// switching fades the old one out first; playback reports success only once the audio really
// runs (5 s of game time at most); pause, resume, stop (optionally bending the pitch down with
// the volume) and fades are tweens with the id "AudioSourceReal", so a new Play ends them all.
// The settings' music switch decides whether playback fades in or stays silent.
//
// Everything is static and acts on the one instance.
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/data/FileStatus.h"
#include "game/ui/framework/UIToggle.h"

namespace game {

class MusicManager : public engine::Component {
public:
    static constexpr const char* kTweenId = "AudioSourceReal";
    static constexpr float kPlayTimeout = 5.0f;

    // ---- Designer fields.
    engine::Handle<engine::AudioSource> audioSourceReal;  // else the one on this object
    std::shared_ptr<engine::AudioClip> defaultClip;
    engine::Handle<UIToggle> musicToggle;
    float maxVolume = 0.75f;

    static inline engine::Handle<MusicManager> instance;
    // The current track, and its name whenever it changes.
    static inline std::shared_ptr<engine::AudioClip> audioClip;
    static inline engine::Notification<const std::string&> OnClipChanged;

    // Extra seconds of playback to wait for before Play reports success.
    static float latency() { return latency_; }
    static void latency(float v) { latency_ = v; }

    static engine::AudioSource* AudioSourceReal();
    // The instance's maxVolume; 1 without an instance.
    static float MaxVolume();
    static const std::shared_ptr<engine::AudioClip>& AudioClip() { return audioClip; }
    static bool IsPlaying();
    // The music switch's state; true without a switch.
    static bool IsOn();

    // Waiting routines (start them on any component): load "tracks/<fileId>" and make it
    // current; an empty id plays defaultClip.
    static engine::Routine Load(
        std::function<void(std::shared_ptr<engine::AudioClip>, FileStatus)> actionOnDone, std::string fileId,
        std::string fileUrl = "", bool autoPlay = false, bool downloadToPlay = false);
    // Loads the resource at exactly `fileName` and hands it to Init; nothing happens without one.
    static engine::Routine DoPlay(std::string fileName, bool autoPlay, std::function<void(bool)> onDone = {});

    static void Init(std::function<void(bool)> actionOnDone, std::shared_ptr<engine::AudioClip> clip,
                     bool autoPlay = false, float fadeTime = 0.25f);
    static void Play(std::function<void(bool)> actionOnDone, float time = 0.0f, bool loop = true,
                     float fadeTime = 0.5f, float audioSourceRealDelay = 0.0f);
    static void WaitAudioPlay(std::function<void(bool)> actionOnDone, float time, float fadeTime);
    static void Pause();
    static void UnPause(float fadeTime = 1.0f);
    static void Stop(std::function<void()> actionOnDone, bool pitch = true, float fadeTime = 1.5f);
    static void FadeIn(std::function<void()> actionOnDone = {}, float volume = 1.0f, float fadeTime = 0.125f);
    static void FadeOut(std::function<void()> actionOnDone = {}, float fadeTime = 0.5f);
    static void SetPitch(float pitch, float timeAnim, std::function<void()> actionOnDone = {},
                         std::function<void(float)> onUpdate = {});

    // Whether a playback check is waiting now.
    static bool IsWaitingForPlayback() { return pending_.running(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }

private:
    static void SetCurrentClip(const std::shared_ptr<engine::AudioClip>& clip);
    static void StartPlayback(std::function<void(bool)> actionOnDone, float time, bool loop, float fadeTime);
    static void PutIntoSource(const std::shared_ptr<engine::AudioClip>& clip);
    static engine::Routine PlaybackCheck(std::function<void(bool)> actionOnDone, float time, float fadeTime);
    // A volume tween of the music with the shared id, on the game clock.
    static void TweenVolume(float to, float seconds, std::function<void()> onComplete = {},
                            std::function<void()> onUpdate = {});
    void HandleToggle(bool on);

    static inline float latency_ = 0.0f;
    static inline engine::RoutineHandle pending_;
    bool listening_ = false;
};

}  // namespace game
