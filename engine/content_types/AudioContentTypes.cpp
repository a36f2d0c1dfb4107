// Registrations of the sound components; the clip asset loads through AudioAssetLoaders.
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/content_types/AssetLoaders.h"
#include "engine/content_types/EngineContentTypes.h"

namespace engine {

THRONG_COMPONENT(AudioSource, THRONG_PROPERTY(AudioSource, clip), THRONG_PROPERTY(AudioSource, volume),
                 THRONG_PROPERTY(AudioSource, pitch), THRONG_PROPERTY(AudioSource, loop),
                 THRONG_PROPERTY(AudioSource, mute), THRONG_PROPERTY(AudioSource, playOnAwake),
                 THRONG_PROPERTY(AudioSource, spatialBlend), THRONG_PROPERTY(AudioSource, minDistance),
                 THRONG_PROPERTY(AudioSource, maxDistance));

// With no properties listed, a saved listener has no "fields" entry, just its type and, when
// disabled, the enabled flag.
THRONG_COMPONENT(AudioListener);

void RegisterAudioContentTypes() {
    THRONG_USE(AudioSource);
    THRONG_USE(AudioListener);
    // The clip property of AudioSource names an asset, so its loader is registered along with the
    // components; registering the components alone would not add it.
    RegisterAudioAssetLoaders();
}

}  // namespace engine
