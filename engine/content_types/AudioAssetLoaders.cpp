// The sound clips by content path.
#include "engine/audio/AudioClip.h"
#include "engine/content/Resources.h"
#include "engine/content_types/AssetLoaders.h"

namespace engine {

void RegisterAudioAssetLoaders() {
    // Clips by content path ("Sounds/sfx_click.ogg"), through the audio engine's own cache.
    Resources::RegisterLoader<AudioClip>(
        {".ogg", ".wav", ".flac"}, false,
        [](const AssetSource& src, std::string& error) -> std::shared_ptr<AudioClip> {
            auto clip = AudioClip::Load(Resources::Root() / src.path);
            if (!clip) error = src.display + ": not a sound file this game can read";
            return clip;
        });
}

}  // namespace engine
