#pragma once
// What content can name among the utilities.
namespace game {
void RegisterUtilTypes();
}  // namespace game
