#pragma once
// The publisher's analytics and advertising service as the game sees it: initialised once at
// launch, with listeners for its ready signal. This build ships without any such service, so
// initialising reports ready at once; nothing is recorded and nothing is contacted.
#include <functional>
#include <vector>

namespace engine {

class PublisherSdk {
public:
    using ReadyListener = std::function<void()>;

    // Listeners added after the service is ready are called at once.
    static void AddReadyListener(ReadyListener listener);
    // The first call makes the service ready and calls every listener once; later calls do nothing.
    static void Initialize();
    static bool initialized() { return initialized_; }
    static int listenerCount() { return static_cast<int>(listeners_.size()); }
    // Forgets everything (tests, a world torn down).
    static void Reset();

private:
    static inline bool initialized_ = false;
    static inline std::vector<ReadyListener> listeners_;
};

}  // namespace engine
