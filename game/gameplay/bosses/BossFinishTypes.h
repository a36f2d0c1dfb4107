#pragma once
namespace game {

// Keeps the boss finishes' content registrations in the program (see engine/content/Registry.h).
void RegisterBossFinishTypes();

}  // namespace game
