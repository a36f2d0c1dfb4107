/*
 * Keeps one process-wide queue of callbacks behind a mutex and empties it through a hook on the
 * installed world. RunPending takes the whole queue in one swap, and the world's teardown drops
 * whatever is still waiting.
 */
#include "engine/services/MainThreadDispatcher.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
const World* installedOn = nullptr;
}

std::mutex& MainThreadDispatcher::mutex() {
    static std::mutex m;
    return m;
}

std::vector<std::function<void()>>& MainThreadDispatcher::queue() {
    static std::vector<std::function<void()>> q;
    return q;
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    if (!action) return;
    std::lock_guard<std::mutex> lock(mutex());
    queue().push_back(std::move(action));
}

int MainThreadDispatcher::pendingCount() {
    std::lock_guard<std::mutex> lock(mutex());
    return static_cast<int>(queue().size());
}

void MainThreadDispatcher::Clear() {
    std::lock_guard<std::mutex> lock(mutex());
    queue().clear();
}

int MainThreadDispatcher::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex());
        // Swapping under the lock and running the batch after it is released lets an action call
        // Enqueue; with the lock still held, the non-recursive mutex would deadlock.
        batch.swap(queue());
    }
    for (auto& action : batch) {
        try {
            action();
        } catch (const std::exception& e) {
            Log::Error(std::string("[MainThreadDispatcher] ") + e.what());
        } catch (...) {
            Log::Error("[MainThreadDispatcher] unknown exception");
        }
    }
    return static_cast<int>(batch.size());
}

void MainThreadDispatcher::Install(World& world) {
    if (installedOn == &world) return;
    installedOn = &world;
    world.AddHook(FramePhase::Input, [](float) { RunPending(); });
    World* w = &world;
    world.OnTeardown([w] {
        // Another world may have been installed since, and its mark must survive this one's
        // teardown.
        if (installedOn == w) installedOn = nullptr;
        Clear();
    });
}

}  // namespace engine
