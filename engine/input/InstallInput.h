#pragma once
// Puts the input layer into a world's frame: in the input phase, scripted synthetic input is
// queued, the queued events are applied, then the finger notifications run. Installing twice in
// the same world does nothing; the input state is cleared when the world is torn down.
namespace engine {

class World;

void InstallInput(World& world);
bool InputInstalled(const World& world);

}  // namespace engine
