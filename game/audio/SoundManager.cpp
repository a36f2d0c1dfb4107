/*
 * Turns a sound's name into playback. Play drops a request when there is no manager, no name or
 * the sound is muted, tells OnPlay, then looks the clip up in the cache and loads it on a miss.
 * PlayTemp next picks an idle source from the reusable list, or PlayClipAt builds a throwaway
 * object. The cache, the list and the set of reported names are static and outlive the manager,
 * while folder, volume and switch come from the current instance, so Awake has to run before a
 * sound can play.
 */
#include "game/audio/SoundManager.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "game/audio/MusicManager.h"
#include "game/data/FileExtend.h"

namespace game {

THRONG_COMPONENT(SoundManager, field("loadAllSoundsAtStart", &SoundManager::loadAllSoundsAtStart),
                 field("soundPath", &SoundManager::soundPath), field("soundIntro", &SoundManager::soundIntro),
                 field("soundVolume", &SoundManager::soundVolume),
                 field("soundToggle", &SoundManager::soundToggle),
                 field("soundObjTempList", &SoundManager::soundObjTempList));

SoundManager::SoundObj::SoundObj(const std::string& name, engine::Transform* parent) {
    engine::GameObject* g =
        engine::GameObject::Create(name, parent ? parent->gameObject()->scene() : nullptr);
    if (parent) g->transform()->SetParent(parent, false);
    gameObject = g;
    aSource = g->AddComponent<engine::AudioSource>();
}

std::string SoundManager::TAG() { return instance_ ? "[" + instance_->typeName() + "] " : std::string(); }

void SoundManager::Awake() {
    instance_ = this;
    parrentTransform = transform();
}

void SoundManager::Start() {
    if (loadAllSoundsAtStart) LoadAllSounds("");
    if (UIToggle* t = soundToggle.get()) {
        t->OnChanged.Add(engine::Bind<&SoundManager::ToggleSound>(this));
        listening_ = true;
    } else {
        engine::Log::Warning(TAG() + " soundToggle NULL");
    }
    // A destroyed switch counts as on here, but Play asks Muted again, which counts it as off, so
    // the intro stays silent in that case.
    const bool soundOn = !soundToggle.get() || soundToggle->isOn();
    if (!soundIntro.empty() && soundOn && MusicManager::IsOn()) Play(soundIntro);
}

void SoundManager::OnDestroy() {
    if (listening_)
        if (UIToggle* t = soundToggle.get())
            t->OnChanged.Remove(engine::Bind<&SoundManager::ToggleSound>(this));
    listening_ = false;
    // Only the manager that is still the current one clears the handle; a newer one that has taken
    // over in its Awake stays reachable.
    if (instance_.get() == this) instance_.reset();
}

// Only switching on is confirmed with a click. Play reads the switch itself through Muted, so the
// click is heard only if isOn() already gives the new state when OnChanged fires.
void SoundManager::ToggleSound(bool isOn) {
    if (isOn) Play("sfx_click");
}

// Without a manager everything is muted; with one, a live switch decides, and a switch that was
// never set leaves the sound on.
bool SoundManager::Muted() {
    SoundManager* m = instance_.get();
    if (!m) return true;
    const engine::Handle<UIToggle>& t = m->soundToggle;
    if (t.get()) return !t->isOn();
    // A switch that was set and has since been destroyed counts as off.
    return t.anchorRef() != nullptr;
}

void SoundManager::LoadAllSounds(const std::string& path) {
    std::string folder = path;
    if (folder.empty() && instance_) folder = instance_->soundPath;
    auto clips = engine::AudioClip::LoadResourceFolder(folder);
    if (!clips) {
        engine::Log::Error("[LoadAllSounds] " + folder + " is not correct!?");
        return;
    }
    for (auto& clip : *clips) allSounds.emplace(clip->name(), clip);  // the first of a name stays
}

void SoundManager::Play(const std::string& fileName) {
    if (!instance_ || fileName.empty() || Muted()) return;
    // Listeners hear of the request before the lookup, so names without a clip reach them too, but
    // muted requests do not.
    OnPlay.Invoke(fileName);
    auto it = allSounds.find(fileName);
    if (it == allSounds.end()) {
        if (auto clip = FileExtend::LoadAudioResource(instance_->soundPath + "/" + fileName))
            it = allSounds.emplace(fileName, std::move(clip)).first;
    }
    if (it != allSounds.end()) {
        PlayTemp(it->second);
        return;
    }
    // Told once per name; the game plays on without it. A file that is there but cannot be
    // read has been named by the clip loader already.
    if (!unplayable_.insert(fileName).second) return;
    if (!engine::AudioClip::Resolve(engine::Paths::ContentDir() / (instance_->soundPath + "/" + fileName))
             .empty())
        return;
    engine::Log::Warning(
        TAG() + " There is no sound file with the name [" + fileName +
        "] in any of the Resources folders.\n Check that the spelling of the fileName (without the "
        "extension) is correct or if the file exists in under a Resources folder");
}

void SoundManager::PlayTemp(const std::shared_ptr<engine::AudioClip>& clip, bool setPos, glm::vec3 pos) {
    if (!clip || !instance_) return;
    SoundObj* pick = nullptr;
    // An idle source that already holds this clip is preferred; failing that, the second loop
    // takes the first idle one. Entries whose source no longer exists are skipped.
    for (auto& o : soundObjList)
        if (o.aSource && o.aSource->clip() == clip && !o.aSource->isPlaying()) {
            pick = &o;
            break;
        }
    if (!pick)
        for (auto& o : soundObjList)
            if (o.aSource && !o.aSource->isPlaying()) {
                pick = &o;
                break;
            }
    if (!pick) {
        PlayClipAt(clip);
        return;
    }
    if (setPos) pick->gameObject->transform()->position(pos);
    pick->aSource->volume(instance_->soundVolume);
    // PlayOneShot is given the clip anyway; storing it on the source is what lets the first loop
    // above find this source for the same clip next time.
    pick->aSource->clip(clip);
    pick->aSource->PlayOneShot(clip);
}

void SoundManager::PlayClipAt(const std::shared_ptr<engine::AudioClip>& clip, bool setPos, glm::vec3 pos) {
    SoundManager* m = instance_.get();
    if (!m) return;
    SoundObj temp("TempAudio - " + clip->name(), m->parrentTransform.get());
    if (setPos) temp.gameObject->transform()->position(pos);
    temp.aSource->volume(m->soundVolume);
    temp.aSource->PlayOneShot(clip);
    // The local variable holds only handles, so the object stays in the scene after this returns
    // and goes once the clip's length has passed.
    engine::Destroy(temp.gameObject.get(), clip->length());
}

// Appends to the shared list: with the default of 10, one call adds 10 entries and a second brings
// them to 20. Zero or less adds none.
void SoundManager::InitSoundObjTempList() {
    for (int i = 0; i < soundObjTempList; ++i) soundObjList.emplace_back("SoundObj", parrentTransform.get());
}

void SoundManager::TestComboSound() {
    std::vector<std::string> names;
    // The names are copied first, because Play runs OnPlay's listeners and may add to the cache,
    // which should not happen to a map being walked.
    for (auto& [name, clip] : allSounds) names.push_back(name);
    for (auto& n : names) Play(n);
}

// Dropping the reported names as well means that a missing sound is warned about once more.
void SoundManager::ClearCache() {
    allSounds.clear();
    unplayable_.clear();
    soundObjList.clear();
}

}  // namespace game
