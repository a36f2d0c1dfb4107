#pragma once
// Makes the sound, music and file components nameable by content (and the audio clips and
// textures their fields name). Call once before loading scenes.
namespace game {
void RegisterAudioTypes();
}
