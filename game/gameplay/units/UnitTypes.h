#pragma once
// Makes the fighting-unit bases nameable by content (their designer fields on allies, enemies
// and bosses). Call once before loading scenes.
namespace game {
void RegisterUnitTypes();
}
