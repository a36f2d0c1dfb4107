#pragma once
// Puts the UI into a world's frame (and the input layer with it): in the input phase, right
// after the input layer, the EventSystem routes pointers to the UI; after LateUpdate every
// canvas is laid out, so drawing (and the next frame's raycasts) see this frame's layout.
// The finger library learns from the UI whether a finger started over it.
namespace engine {

class World;

void InstallUI(World& world);

}  // namespace engine
