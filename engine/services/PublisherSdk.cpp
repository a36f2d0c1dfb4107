/*
 * Keeps a ready flag and a listener list, and calls the listeners once the flag is set.
 */
#include "engine/services/PublisherSdk.h"

#include "engine/core/Log.h"

namespace engine {

void PublisherSdk::AddReadyListener(ReadyListener listener) {
    if (!listener) return;
    listeners_.push_back(listener);
    if (initialized_) listener();
}

void PublisherSdk::Initialize() {
    if (initialized_) return;
    // Set before the listeners run, so one added during the loop is called by AddReadyListener
    // itself.
    initialized_ = true;
    Log::Info("[PublisherSdk] ready (no publisher service in this build)");
    // Copy first: a listener may add another.
    auto listeners = listeners_;
    for (auto& l : listeners) l();
}

void PublisherSdk::Reset() {
    initialized_ = false;
    listeners_.clear();
}

}  // namespace engine
