/*
 * Ties the static input state to one world at a time, clearing it on install and on teardown.
 */
#include "engine/input/InstallInput.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/input/SyntheticInput.h"
#include "engine/input/TouchInput.h"

namespace engine {

namespace {
// Used only for identity comparison, never dereferenced.
const World* installedIn = nullptr;

void ResetAll() {
    Input::Reset();
    TouchInput::Reset();
    SyntheticInput::Reset();
}
}  // namespace

bool InputInstalled(const World& world) { return installedIn == &world; }

void InstallInput(World& world) {
    if (installedIn == &world) return;
    installedIn = &world;
    ResetAll();  // nothing from an earlier world leaks into this one
    world.AddHook(FramePhase::Input, [](float) {
        // Feeding comes before applying so that scripted events count in this same frame; the
        // finger update comes last so that it runs after the pointers have settled.
        SyntheticInput::FeedFrame();
        Input::ApplyQueuedEvents();
        TouchInput::Update();
    });
    World* self = &world;
    world.OnTeardown([self] {
        ResetAll();
        Screen::Reset();
        if (installedIn == self) installedIn = nullptr;
    });
}

}  // namespace engine
