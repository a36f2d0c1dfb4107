#pragma once
// Makes the small widgets (switches, sliders, stage buttons, text fitting) nameable by content.
// Call once before loading scenes.
namespace game {
void RegisterWidgetTypes();
}
