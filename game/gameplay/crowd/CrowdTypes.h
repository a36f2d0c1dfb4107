#pragma once
namespace game {

// Keeps the crowd's content registrations in the program (see engine/content/Registry.h).
void RegisterCrowdTypes();

}  // namespace game
