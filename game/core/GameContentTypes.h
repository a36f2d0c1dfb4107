#pragma once
// Makes every game component and asset nameable from content: one call before any game scene
// loads (InstallGame makes it). Each subsystem keeps its own list; this calls them all.
namespace game {

void RegisterGameContentTypes();

}  // namespace game
