#pragma once
// Short sound effects by name: SoundManager::Play("sfx_click"). Clips come from a content
// folder ("Sounds"), all loaded when the manager starts or one by one on first use, and are
// cached by name for the whole run. Each sound plays as a one-shot on its own short-lived
// object, which goes when the clip has played. The settings' sound switch silences them all.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/ui/framework/UIToggle.h"

namespace game {

class SoundManager : public engine::Component {
public:
    // ---- Designer fields.
    bool loadAllSoundsAtStart = true;
    std::string soundPath = "Sounds";
    std::string soundIntro = "sfx_intro";
    float soundVolume = 0.65f;
    engine::Handle<UIToggle> soundToggle;
    int soundObjTempList = 10;

    // Parent of every sound object: the manager's own transform.
    engine::Handle<engine::Transform> parrentTransform;

    // A scene object with an audio source of its own.
    struct SoundObj {
        SoundObj(const std::string& name, engine::Transform* parent);
        engine::Handle<engine::GameObject> gameObject;
        engine::Handle<engine::AudioSource> aSource;
    };

    // The clip cache and the reusable sound objects, kept for the whole run.
    static inline std::map<std::string, std::shared_ptr<engine::AudioClip>> allSounds;
    static inline std::vector<SoundObj> soundObjList;

    // Every sound asked for while sounds are on, found or not: the debug overlay's and the
    // tests' ear, now that a missing sound is reported only once.
    static inline engine::Notification<std::string> OnPlay;

    static SoundManager* instance() { return instance_.get(); }
    // "[SoundManager] ", or "" without an instance; it starts the manager's log lines.
    static std::string TAG();

    static void Play(const std::string& fileName);
    // For buttons' click events.
    void UIPlay(const std::string& fileName) { Play(fileName); }
    static void LoadAllSounds(const std::string& path = "");
    static void PlayTemp(const std::shared_ptr<engine::AudioClip>& clip, bool setPos = false,
                         glm::vec3 pos = {});
    void InitSoundObjTempList();
    void ToggleSound(bool isOn);
    // Plays every cached sound at once (to hear the whole set).
    void TestComboSound();

    // Forgets the cache and the reusable objects (a fresh run, for tests).
    static void ClearCache();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }

private:
    static void PlayClipAt(const std::shared_ptr<engine::AudioClip>& clip, bool setPos = false,
                           glm::vec3 pos = {});
    static bool Muted();

    static inline engine::Handle<SoundManager> instance_;
    // Names that found no playable clip: reported the first time only.
    static inline std::set<std::string> unplayable_;
    bool listening_ = false;
};

}  // namespace game
