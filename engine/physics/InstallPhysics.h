#pragma once
// Puts physics into a world's fixed step: each step moves bodies, finds contacts and then
// calls the trigger and collision handlers. Installing twice does nothing. A collider or body
// enabled in a world without physics installs it. Teardown clears every body and contact
// and puts the physics settings back to their defaults.
namespace engine {

class World;

void InstallPhysics(World& world);
bool PhysicsInstalled(const World& world);

}  // namespace engine
