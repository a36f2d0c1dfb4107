#pragma once
// Makes the bosses, their attack points and their animation relay nameable by content. Call
// once before loading scenes.
namespace game {
void RegisterBossTypes();
}
