#pragma once
// Puts the game into a world: the game's content types, so the start-up scene can name them, the
// hooks through which lower layers reach higher ones (the statistics' streak line and screenshot,
// the UI manager's debug switch, the data manager's toasts and build number), and the data-side
// managers the game cannot run without. A
// start-up scene that places a data manager of its own is used as it is; otherwise, at the first
// frame, a "Managers" object in the start-up scene gets a state machine, a data manager (with the
// shipped configuration and stage catalog) and the file helper, each only if no scene has one.
//
// Call it before the start-up scene loads: a UI manager subscribes to the debug switch when it
// wakes. (The managers are looked for at the first frame either way.)
namespace engine {
class World;
}  // namespace engine

namespace game {

void InstallGame(engine::World& world);

}  // namespace game
