#pragma once

namespace game {

// Names the play flow's and the debug tools' content registrations so the linker keeps them.
void RegisterFlowTypes();

}  // namespace game
