/*
 * Plays one music track at a time through the source of the current manager instance. Load or
 * DoPlay fetches a clip, Init swaps it in after fading out the old one, and Play starts it
 * silently. A routine then waits until playback really advances before it reports success and
 * fades the volume up. Fades and delayed starts share one tween id, and fades also carry the
 * source as target, so a new request can end the earlier ones. The music toggle decides whether
 * the volume comes up.
 */
#include "game/audio/MusicManager.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/data/FileExtend.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(MusicManager, field("audioSourceReal", &MusicManager::audioSourceReal),
                 field("defaultClip", &MusicManager::defaultClip),
                 field("musicToggle", &MusicManager::musicToggle),
                 field("maxVolume", &MusicManager::maxVolume));

namespace {
// Returns a handle rather than a pointer so that tweens and routines can keep it across frames and
// notice when the source is gone. It is empty when there is no manager.
engine::Handle<engine::AudioSource> SourceHandle() {
    MusicManager* m = MusicManager::instance.get();
    return m ? m->audioSourceReal : engine::Handle<engine::AudioSource>();
}

// A missing manager or toggle counts as off here, whereas IsOn counts it as on. Fading in goes by
// this one, so it needs a toggle that is present and on.
bool ToggleOn(const MusicManager* m) {
    if (!m) return false;
    const UIToggle* t = m->musicToggle.get();
    return t && t->isOn();
}
}  // namespace

void MusicManager::Awake() {
    instance = this;
    // A source already set by content wins over the one found on the same object.
    if (!audioSourceReal) audioSourceReal = GetComponent<engine::AudioSource>();
}

void MusicManager::Start() {
    if (UIToggle* t = musicToggle.get()) {
        t->OnChanged.Add(engine::Bind<&MusicManager::HandleToggle>(this));
        listening_ = true;
    }
}

void MusicManager::OnDestroy() {
    // Removes the listener only if Start added it, since an object can be destroyed before it
    // starts. A fresh Bind of the same pair compares equal to the one added.
    if (listening_)
        if (UIToggle* t = musicToggle.get())
            t->OnChanged.Remove(engine::Bind<&MusicManager::HandleToggle>(this));
    listening_ = false;
    // Awake of a later manager may have taken over instance; its pending check must not be stopped
    // by this one going away.
    if (instance.get() == this) {
        pending_.Stop();
        instance.reset();
    }
}

// The toggle only moves the volume. A track faded out here keeps running silently, so switching
// back on fades it in where it has got to, not at its beginning.
void MusicManager::HandleToggle(bool on) {
    if (on)
        FadeIn({}, MaxVolume(), 0.125f);
    else
        FadeOut({}, 0.5f);
}

engine::AudioSource* MusicManager::AudioSourceReal() { return SourceHandle().get(); }

float MusicManager::MaxVolume() {
    MusicManager* m = instance.get();
    return m ? m->maxVolume : 1.0f;
}

bool MusicManager::IsPlaying() {
    engine::AudioSource* s = AudioSourceReal();
    return s && s->isPlaying();
}

bool MusicManager::IsOn() {
    MusicManager* m = instance.get();
    if (!m || !m->musicToggle.get()) return true;
    return m->musicToggle->isOn();
}

void MusicManager::SetCurrentClip(const std::shared_ptr<engine::AudioClip>& clip) {
    // Clips with the same name count as the same track even when they are different objects, so no
    // change is announced. Going from a clip to none does announce one, with an empty name.
    if (audioClip && clip && (audioClip == clip || audioClip->name() == clip->name())) return;
    if (!audioClip && !clip) return;
    audioClip = clip;
    OnClipChanged.Invoke(clip ? clip->name() : std::string());
}

void MusicManager::PutIntoSource(const std::shared_ptr<engine::AudioClip>& clip) {
    if (engine::AudioSource* s = AudioSourceReal()) s->clip(clip);
}

void MusicManager::TweenVolume(float to, float seconds, std::function<void()> onComplete,
                               std::function<void()> onUpdate) {
    engine::Handle<engine::AudioSource> source = SourceHandle();
    engine::AudioSource* s = source.get();
    if (!s) return;
    // The lambdas hold the handle, since the source may be destroyed while the tween runs. The id
    // lets Play end this tween together with delayed starts; the target lets Stop and the fades
    // end whatever is moving this source.
    auto tween = engine::Tween::To([source] { return source ? source->volume() : 0.0f; },
                                   [source](float v) {
                                       if (source) source->volume(v);
                                   },
                                   to, seconds)
                     .SetId(kTweenId)
                     .SetTarget(s);
    if (onUpdate) tween.OnUpdate(std::move(onUpdate));
    if (onComplete) tween.OnComplete(std::move(onComplete));
}

engine::Routine MusicManager::Load(
    std::function<void(std::shared_ptr<engine::AudioClip>, FileStatus)> actionOnDone, std::string fileId,
    std::string /*fileUrl*/, bool autoPlay, bool /*downloadToPlay*/) {
    // No file id means the default track, which is asked to play whatever autoPlay says.
    if (fileId.empty()) {
        MusicManager* m = instance.get();
        Init({}, m ? m->defaultClip : nullptr, true);
        co_return;
    }
    // The track is already current, so nothing is loaded. Success is reported at once, without
    // waiting for the playback check.
    if (audioClip && audioClip->name() == fileId) {
        if (autoPlay) Play({}, 0.0f, true, 0.5f, 0.0f);
        if (actionOnDone) actionOnDone(audioClip, FileStatus::Success);
        co_return;
    }
    std::shared_ptr<engine::AudioClip> clip;
    FileStatus status = FileStatus::Fail;
    co_await FileExtend::DOLoadRes<engine::AudioClip>(
        [&](std::shared_ptr<engine::AudioClip> c, FileStatus s) {
            clip = std::move(c);
            status = s;
        },
        "tracks/" + fileId);
    if (clip && status == FileStatus::Success) {
        // Loading used the id with a folder prefix; naming the clip by the bare id is what lets
        // the comparison above recognise it next time.
        clip->name(fileId);
        // Music starts by itself only on the main screen; elsewhere the play flow starts it.
        const bool play = autoPlay && GameStateManager::CurrentState() == GameState::Idle;
        Init(
            [actionOnDone, clip, status](bool ok) {
                if (actionOnDone) actionOnDone(ok ? clip : nullptr, status);
            },
            clip, play);
    } else if (actionOnDone) {
        actionOnDone(nullptr, status);
    }
}

// Takes the resource path as given, without the prefix Load adds, and starts on autoPlay alone,
// whatever the game state is.
engine::Routine MusicManager::DoPlay(std::string fileName, bool autoPlay, std::function<void(bool)> onDone) {
    std::shared_ptr<engine::AudioClip> clip;
    co_await FileExtend::DOLoadRes<engine::AudioClip>(
        [&](std::shared_ptr<engine::AudioClip> c, FileStatus) { clip = std::move(c); }, fileName);
    if (clip) Init(std::move(onDone), clip, autoPlay);
}

// There are three cases. With no current track the clip goes straight in; a clip with another name
// waits for the old one to fade out; the same name, or a null clip, leaves the current track in
// place.
void MusicManager::Init(std::function<void(bool)> actionOnDone, std::shared_ptr<engine::AudioClip> clip,
                        bool autoPlay, float /*fadeTime*/) {
    auto thenPlay = [](std::function<void(bool)> done, bool play) {
        if (play)
            Play(std::move(done), 0.0f, true, 0.5f, 0.0f);
        else if (done)
            done(true);
    };
    if (!audioClip) {
        SetCurrentClip(clip);
        PutIntoSource(clip);
        thenPlay(std::move(actionOnDone), autoPlay);
        return;
    }
    if (clip && audioClip->name() != clip->name()) {
        Stop(
            [actionOnDone, clip, autoPlay, thenPlay] {
                // Both the current clip and the source's clip must be replaced before the release
                // below, because either could still hold the old track.
                SetCurrentClip(clip);
                PutIntoSource(clip);
                // Nothing holds the old track now: its samples go.
                engine::AudioClip::ReleaseUnused();
                thenPlay(actionOnDone, autoPlay);
            },
            false, 0.25f);
        return;
    }
    // A track that is already playing is left alone, so asking for it again does not restart it
    // from the beginning.
    if (autoPlay && !IsPlaying())
        Play(std::move(actionOnDone), 0.0f, true, 0.5f, 0.0f);
    else if (actionOnDone)
        actionOnDone(true);
}

void MusicManager::Play(std::function<void(bool)> actionOnDone, float time, bool loop, float fadeTime,
                        float audioSourceRealDelay) {
    // Ends a running fade and also a delayed start that has not fired yet, as both carry this id.
    // Without it an earlier request could start playback after this one.
    engine::Tween::Kill(kTweenId);
    if (audioSourceRealDelay > 0.0f) {
        // Real time: a start scheduled from a paused screen still comes.
        engine::Tween::DelayedCall(
            audioSourceRealDelay,
            [actionOnDone, time, loop, fadeTime] { StartPlayback(actionOnDone, time, loop, fadeTime); }, true)
            .SetId(kTweenId);
        return;
    }
    StartPlayback(std::move(actionOnDone), time, loop, fadeTime);
}

void MusicManager::StartPlayback(std::function<void(bool)> actionOnDone, float time, bool loop,
                                 float fadeTime) {
    engine::AudioSource* s = AudioSourceReal();
    if (!s) return;
    s->loop(loop);
    // Starts silent; the fade up comes from PlaybackCheck once the source has got going. The pitch
    // is reset too, in case a bend was cut short.
    s->volume(0.0f);
    s->pitch(1.0f);
    s->Play();
    s->time(time);  // after Play: seeking a stopped source only sets where the next Play starts
    WaitAudioPlay(std::move(actionOnDone), time, fadeTime);
}

void MusicManager::WaitAudioPlay(std::function<void(bool)> actionOnDone, float time, float fadeTime) {
    // One check at a time: a check left over from an earlier start would otherwise report on, and
    // fade up, the new track.
    pending_.Stop();
    MusicManager* m = instance.get();
    if (!m || !m->gameObject()->activeInHierarchy()) return;
    pending_ = m->StartRoutine(PlaybackCheck(std::move(actionOnDone), time, fadeTime));
}

// Waits in two steps, each with its own timeout: first until the source says it is playing, then
// until its position has passed the start time plus latency_. Started at 30 seconds, it goes on
// only when the position exceeds 30 + latency_. Either timeout logs a warning and reports false.
engine::Routine MusicManager::PlaybackCheck(std::function<void(bool)> actionOnDone, float time,
                                            float fadeTime) {
    engine::Handle<engine::AudioSource> source = SourceHandle();
    double start = engine::Time::timeAsDouble();
    while (!(source && source->isPlaying())) {
        if (engine::Time::timeAsDouble() - start > kPlayTimeout) {
            engine::Log::Warning("Play Music failed!");
            if (actionOnDone) actionOnDone(false);
            co_return;
        }
        co_await engine::NextFrame{};
    }
    // The clock starts again, so a slow start does not use up the time allowed for the second
    // wait.
    start = engine::Time::timeAsDouble();
    while (!source || source->time() <= time + latency_) {
        if (engine::Time::timeAsDouble() - start > kPlayTimeout) {
            engine::Log::Warning("Play Music -> wait latency failed!");
            if (actionOnDone) actionOnDone(false);
            co_return;
        }
        co_await engine::NextFrame{};
    }
    // Success is reported while the volume is still zero, before the fade. With the toggle off the
    // track stays silent but keeps running, ready for HandleToggle to fade it in.
    if (actionOnDone) actionOnDone(true);
    if (ToggleOn(instance.get())) TweenVolume(MaxVolume(), fadeTime);
}

void MusicManager::Pause() {
    if (!instance) return;
    if (engine::AudioSource* s = AudioSourceReal()) s->Pause();
}

void MusicManager::UnPause(float fadeTime) {
    if (!instance) return;
    engine::AudioSource* s = AudioSourceReal();
    if (!s) return;
    if (fadeTime > 0.0f) {
        // Set before the source resumes below, so the first sound is not heard at the old volume.
        s->volume(0.0f);
        TweenVolume(MaxVolume(), fadeTime);
    } else {
        s->volume(MaxVolume());
    }
    s->UnPause();
}

void MusicManager::Stop(std::function<void()> actionOnDone, bool pitch, float fadeTime) {
    if (!instance) return;
    engine::Handle<engine::AudioSource> source = SourceHandle();
    engine::AudioSource* s = source.get();
    if (!s) return;
    // With no fade time, or a source that is already silent, there is nothing to fade, so the
    // source stops and the callback runs before this returns.
    if (fadeTime <= 0.0f || s->volume() <= 0.0f) {
        s->Stop();
        if (actionOnDone) actionOnDone();
        return;
    }
    if (!s->isPlaying()) {
        if (actionOnDone) actionOnDone();
        return;
    }
    // A fade-in still running would fight the fade-out over the volume.
    engine::Tween::Kill(static_cast<const engine::Object*>(s));
    std::function<void()> onUpdate;
    // The pitch follows the volume down: when the volume reaches 0.5 the pitch is 0.5 as well, so
    // the track slows as it fades.
    if (pitch)
        onUpdate = [source] {
            if (source) source->pitch(source->volume());
        };
    TweenVolume(
        0.0f, fadeTime,
        [source, actionOnDone] {
            // Pitch and volume were both driven down by the fade and are put back for the next use
            // of the source. The callback runs even if the source is gone, so a waiting track
            // change still goes on.
            if (source) {
                source->pitch(1.0f);
                source->volume(MaxVolume());
                source->Stop();
            }
            if (actionOnDone) actionOnDone();
        },
        std::move(onUpdate));
}

void MusicManager::FadeIn(std::function<void()> actionOnDone, float volume, float fadeTime) {
    engine::AudioSource* s = AudioSourceReal();
    // Done before the toggle is asked, so a fade-out in progress ends even when no fade-in
    // follows.
    if (s) engine::Tween::Kill(static_cast<const engine::Object*>(s));
    if (!ToggleOn(instance.get())) return;
    TweenVolume(volume, fadeTime, std::move(actionOnDone));
}

void MusicManager::FadeOut(std::function<void()> actionOnDone, float fadeTime) {
    engine::AudioSource* s = AudioSourceReal();
    if (!s) return;
    // Two tweens writing the same volume would overrule each other, so the earlier one goes first.
    engine::Tween::Kill(static_cast<const engine::Object*>(s));
    TweenVolume(0.0f, fadeTime, std::move(actionOnDone));
}

void MusicManager::SetPitch(float pitch, float timeAnim, std::function<void()> actionOnDone,
                            std::function<void(float)> onUpdate) {
    engine::Handle<engine::AudioSource> source = SourceHandle();
    engine::AudioSource* s = source.get();
    if (!s) return;
    // Without a duration the pitch is set directly; no tween is made and neither callback runs.
    if (timeAnim <= 0.0f) {
        s->pitch(pitch);
        return;
    }
    // Killing by target ends volume fades on this source as well as an earlier bend.
    engine::Tween::Kill(static_cast<const engine::Object*>(s));
    auto tween = engine::Tween::To([source] { return source ? source->pitch() : 1.0f; },
                                   [source](float v) {
                                       if (source) source->pitch(v);
                                   },
                                   pitch, timeAnim)
                     .SetId(kTweenId)
                     .SetTarget(s)
                     .SetUpdate(true);  // real time: a pitch bend plays on through slow motion
    // The callback receives the source's current volume, not the pitch, and only while the toggle
    // is on.
    tween.OnUpdate([source, onUpdate] {
        if (onUpdate && ToggleOn(instance.get()) && source) onUpdate(source->volume());
    });
    if (actionOnDone) tween.OnComplete(std::move(actionOnDone));
}

}  // namespace game
