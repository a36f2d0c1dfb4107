/*
 * Installs the resource loaders, then references each audio component type so that content can
 * name it.
 */
#include "game/audio/AudioTypes.h"

#include "engine/content/Registry.h"
#include "game/data/FileExtend.h"

namespace game {

void RegisterAudioTypes() {
    FileExtend::InstallResourceLoaders();
    THRONG_USE(FileExtend);
    THRONG_USE(MusicManager);
    THRONG_USE(SoundManager);
    THRONG_USE(StageMusic);
}

}  // namespace game
