/*
 * Switches the background track when a stage starts and again when it goes. Both ends use one
 * static helper, which hands the load to the music manager and keeps nothing of this component.
 */
#include "game/audio/StageMusic.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "game/audio/MusicManager.h"

namespace game {

THRONG_COMPONENT(StageMusic, field("track", &StageMusic::track),
                 field("trackAfter", &StageMusic::trackAfter));

void StageMusic::Start() { Switch(track); }

void StageMusic::OnDestroy() { Switch(trackAfter); }

void StageMusic::Switch(const std::string& to) {
    // The music manager runs the load itself: this stage may be gone before it finishes.
    MusicManager* music = MusicManager::instance.get();
    // Load would take an empty id as a request for defaultClip; returning here leaves the current
    // music alone.
    if (!music || to.empty()) return;
    // The callback copies the name, since the reference points into a component that may be gone
    // by then.
    music->StartRoutine(MusicManager::Load(
        [to](std::shared_ptr<engine::AudioClip> clip, FileStatus status) {
            if (!clip)
                engine::Log::Warning("[StageMusic] No track " + to + " (" +
                                     std::to_string(static_cast<int>(status)) + ")");
        },
        to));
}

}  // namespace game
