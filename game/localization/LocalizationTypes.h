#pragma once

namespace game {

// Names the localisation components' content registrations so the linker keeps them.
void RegisterLocalizationTypes();

}  // namespace game
