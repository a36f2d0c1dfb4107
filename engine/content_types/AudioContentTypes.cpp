// Registrations of the sound components and the clip asset.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Content.h"
#include "engine/content_types/EngineContentTypes.h"

namespace engine {

THRONG_COMPONENT(AudioSource, THRONG_PROPERTY(AudioSource, clip), THRONG_PROPERTY(AudioSource, volume),
                 THRONG_PROPERTY(AudioSource, pitch), THRONG_PROPERTY(AudioSource, loop),
                 THRONG_PROPERTY(AudioSource, mute), THRONG_PROPERTY(AudioSource, playOnAwake),
                 THRONG_PROPERTY(AudioSource, spatialBlend), THRONG_PROPERTY(AudioSource, minDistance),
                 THRONG_PROPERTY(AudioSource, maxDistance));

THRONG_COMPONENT(AudioListener);

void RegisterAudioContentTypes() {
    THRONG_USE(AudioSource);
    THRONG_USE(AudioListener);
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
