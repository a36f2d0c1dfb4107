#pragma once
// The vibration motor of the window backend: SDL's haptics, opened the first time a buzz is
// asked for while SDL's video runs.
namespace engine {

// Puts the motor into DeviceInfo; the window backend calls it when it starts.
void InstallSdlVibrator();

}  // namespace engine
