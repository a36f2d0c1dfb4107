#pragma once
namespace game {
// Keeps the level objects' content registrations in the linked game (see engine/content).
void RegisterLevelTypes();
}  // namespace game
