#pragma once

namespace game {

// Names the game screens' content registrations so the linker keeps them.
void RegisterScreenTypes();

}  // namespace game
