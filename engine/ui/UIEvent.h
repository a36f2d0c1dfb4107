#pragma once
// The listener list behind a button's onClick, a toggle's or a slider's onValueChanged.
// Member-function listeners made with engine::Bind compare equal, so RemoveListener works with a
// fresh Bind of the same pair; RemoveAllListeners empties the list (screens re-wire their buttons).
#include <utility>

#include "engine/core/Delegate.h"

namespace engine {

template <class... A>
class UIEvent {
public:
    using Listener = Delegate<void(A...)>;

    void AddListener(Listener listener) { list_.Add(std::move(listener)); }
    void RemoveListener(const Listener& listener) { list_.Remove(listener); }
    void RemoveAllListeners() { list_.Clear(); }
    int listenerCount() const { return list_.Count(); }
    // Calls the listeners as they were when the call began.
    void Invoke(A... args) const { list_.Invoke(args...); }

private:
    Notification<A...> list_;
};

}  // namespace engine
