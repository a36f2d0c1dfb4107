#pragma once

namespace game {

// Names the UI framework's content registrations (animated elements, the UI manager, the toast,
// the message popup, the touch panel) so the linker keeps them.
void RegisterFrameworkTypes();

}  // namespace game
