#pragma once
// Teaches the content layer the data side of the game: the data manager and the file helper as
// scene components, the configuration and the stage catalog as assets. Call once before loading
// content; calling it again is harmless.
namespace game {

void RegisterDataTypes();

}  // namespace game
