#pragma once
// The loaders of the engine's assets by content path, one call per module; each module's
// registration of its content types calls its own. Kept out of the registration files, which
// need only the registry and none of the JSON reading.
namespace engine {

void RegisterRenderAssetLoaders();  // pictures (.png, .jpg) and fonts (.ttf)
void RegisterUiAssetLoaders();      // sprites (.json, or a picture taken whole)
void RegisterAudioAssetLoaders();   // sound clips (.ogg, .wav, .flac)

}  // namespace engine
