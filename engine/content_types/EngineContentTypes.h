#pragma once
// Makes the engine's components and assets nameable from content. Call once before loading
// any scene, prefab or asset (the app's Boot does; so does every test program that loads content).
//
// Scenes then use the engine's type names and fields ("Camera", "MeshRenderer", "Image", ...):
//
//     {"type": "MeshRenderer", "fields": {"mesh": "box", "material": "builtin/lit", "color": "#d9a066"}}
//     {"type": "Image", "fields": {"sprite": "builtin/rounded", "type": "Sliced", "color": "#1e2a44e6"}}
//
// Assets by content path: textures and sprites (.png, or a sprite .json naming its texture, rect,
// border and pixelsPerUnit), fonts (.ttf), sound clips (.ogg, .wav, .flac), materials (a data
// asset of type "Material"). "builtin/rounded", "builtin/circle", "builtin/lit" and
// "builtin/unlit" live in content/builtin.
namespace engine {

void RegisterEngineContentTypes();

// The parts, for programs that link only some of the engine.
void RegisterRenderContentTypes();
void RegisterUiContentTypes();
void RegisterAudioContentTypes();
void RegisterPhysicsContentTypes();  // also ScenePhysicsSettings: layer names and the collision matrix

}  // namespace engine
