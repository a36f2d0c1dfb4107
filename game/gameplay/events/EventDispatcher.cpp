/*
 * Keeps one map per tier from event number to listener list, and a post walks the three maps in
 * turn on the caller's stack. Removing a listener leaves its entry in place, and the next post of
 * that event clears it away. The free functions at the end forward to the single bus and do
 * nothing when there is none.
 */
#include "game/gameplay/events/EventDispatcher.h"

#include "engine/core/Trace.h"

namespace game {

EventDispatcher::Map* EventDispatcher::MapOf(DispatcherType tier) {
    switch (tier) {
        case DispatcherType::Early:
            return &_earlyListeners;
        case DispatcherType::Normal:
            return &_normalListeners;
        case DispatcherType::Late:
            return &_lateListeners;
    }
    return nullptr;
}

const EventDispatcher::Map* EventDispatcher::MapOf(DispatcherType tier) const {
    // Shares the switch above; the result is const again, so callers still cannot change the maps.
    return const_cast<EventDispatcher*>(this)->MapOf(tier);
}

void EventDispatcher::RegisterListener(EventID eventID, EventListener callback, DispatcherType eventType) {
    Map* map = MapOf(eventType);
    // A tier number cast from outside the enum has no map, and the listener is dropped silently.
    if (!map) return;
    (*map)[static_cast<std::int32_t>(eventID)].Add(std::move(callback));
}

void EventDispatcher::Deliver(Map& map, EventID eventID, const EventParam& param) {
    auto it = map.find(static_cast<std::int32_t>(eventID));
    if (it == map.end()) return;
    // Erased here rather than in RemoveListener, so HasEntry can be true while ListenerCount is 0.
    if (it->second.Count() == 0) {
        map.erase(it);
        return;
    }
    // The notification takes its snapshot first, so listeners may change the map freely.
    it->second.Invoke(param);
}

void EventDispatcher::PostEvent(EventID eventID, const EventParam& param) {
    // Described only for a trace: the words cost an allocation on every post of a busy fight.
    if (engine::Trace::enabled()) engine::Trace::Event(ToString(eventID), param.Describe());
    // Each map is looked up only when its turn comes: a late listener added by an early one is
    // still called in this post.
    Deliver(_earlyListeners, eventID, param);
    Deliver(_normalListeners, eventID, param);
    Deliver(_lateListeners, eventID, param);
}

void EventDispatcher::RemoveListener(EventID eventID, const EventListener& callback) {
    // The caller does not say which tier it used, so all three are searched.
    for (Map* map : {&_earlyListeners, &_normalListeners, &_lateListeners}) {
        auto it = map->find(static_cast<std::int32_t>(eventID));
        if (it != map->end()) it->second.Remove(callback);  // an emptied entry waits for the next post
    }
}

void EventDispatcher::ClearAllListener() {
    _earlyListeners.clear();
    _normalListeners.clear();
    _lateListeners.clear();
}

int EventDispatcher::ListenerCount(EventID eventID, DispatcherType tier) const {
    const Map* map = MapOf(tier);
    if (!map) return 0;
    auto it = map->find(static_cast<std::int32_t>(eventID));
    return it == map->end() ? 0 : it->second.Count();
}

bool EventDispatcher::HasEntry(EventID eventID, DispatcherType tier) const {
    const Map* map = MapOf(tier);
    return map && map->count(static_cast<std::int32_t>(eventID)) > 0;
}

void RegisterListener(EventID eventID, EventListener callback, DispatcherType eventType) {
    if (EventDispatcher* bus = EventDispatcher::Instance())
        bus->RegisterListener(eventID, std::move(callback), eventType);
}

void PostEvent(EventID eventID, const EventParam& param) {
    if (EventDispatcher* bus = EventDispatcher::Instance()) bus->PostEvent(eventID, param);
}

void RemoveListener(EventID eventID, const EventListener& callback) {
    // Existing() instead of Instance(), so that a removal does not create a bus.
    if (EventDispatcher* bus = EventDispatcher::Existing()) bus->RemoveListener(eventID, callback);
}

}  // namespace game
