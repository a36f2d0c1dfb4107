#pragma once
namespace game {

// Keeps the opposition's content registrations in the program (see engine/content/Registry.h).
void RegisterEnemyTypes();

}  // namespace game
