#pragma once
// Runs actions on the main thread: any thread may queue one, and the frame loop runs everything
// queued so far at the start of the next frame (input phase). Actions queued while the queue runs
// wait for the frame after, so an action that queues itself cannot hold up a frame.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class World;

class MainThreadDispatcher {
public:
    static void Enqueue(std::function<void()> action);
    // Runs what was queued before this call; returns how many ran. An action that throws is
    // logged and the rest still run.
    static int RunPending();
    static int pendingCount();
    static void Clear();

    // Lets `world` run the queue once a frame; the queue is cleared when the world is torn down.
    // Installing twice on one world does nothing.
    static void Install(World& world);

private:
    static std::mutex& mutex();
    static std::vector<std::function<void()>>& queue();
};

}  // namespace engine
