/*
 * Ties one EventSystem to a world's frame hooks and takes it down again when that world ends.
 */
#include "engine/ui/InstallUI.h"

#include <memory>

#include "engine/core/World.h"
#include "engine/input/InstallInput.h"
#include "engine/input/TouchInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {
const World* uiInstalledIn = nullptr;
std::unique_ptr<EventSystem> eventSystem;
}  // namespace

void InstallUI(World& world) {
    InstallInput(world);
    // A repeated call for the same world ends here, or its hooks would run twice a frame.
    if (uiInstalledIn == &world) return;
    uiInstalledIn = &world;
    eventSystem = std::make_unique<EventSystem>();
    EventSystem::current(eventSystem.get());
    TouchInput::overGuiTest = [](glm::vec2 p) {
        EventSystem* es = EventSystem::current();
        return es && es->IsPointOverGameObject(p);
    };
    world.AddHook(FramePhase::Input, [](float) {
        if (EventSystem* es = EventSystem::current()) es->Process();
    });
    world.AddHook(FramePhase::AfterLateUpdate, [](float) { Canvas::ForceUpdateCanvases(); });
    World* self = &world;
    world.OnTeardown([self] {
        // If another world has been installed since, the event system is that world's and must
        // outlive this teardown.
        if (uiInstalledIn != self) return;
        uiInstalledIn = nullptr;
        // Cleared before the reset, so current never points at a destroyed object.
        EventSystem::current(nullptr);
        eventSystem.reset();
    });
}

}  // namespace engine
