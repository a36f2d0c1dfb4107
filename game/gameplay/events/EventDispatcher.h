#pragma once
// The gameplay event bus. Components post an EventID with a payload and every listener
// registered for it is called at once, in three tiers: early, normal, late. It creates itself
// on first use and is gone for good once the game shuts down.
#include <unordered_map>

#include "engine/core/Delegate.h"
#include "engine/core/LazySingleton.h"
#include "game/gameplay/events/EventID.h"
#include "game/gameplay/events/EventParam.h"

namespace game {

using EventListener = engine::Delegate<void(const EventParam&)>;

class EventDispatcher : public engine::LazySingleton<EventDispatcher> {
public:
    // Appends; a listener registered twice is called twice. A tier outside 0..2 is ignored.
    void RegisterListener(EventID eventID, EventListener callback,
                          DispatcherType eventType = DispatcherType::Normal);
    // Early, then normal, then late. Each tier's list is read when its delivery starts. A listener
    // that throws ends the post, and the failure goes to the poster.
    void PostEvent(EventID eventID, const EventParam& param = {});
    // Removes the last equal registration from each tier.
    void RemoveListener(EventID eventID, const EventListener& callback);
    void ClearAllListener();

    // How many listeners an identifier has on a tier, and whether the tier has an entry for it.
    int ListenerCount(EventID eventID, DispatcherType tier) const;
    bool HasEntry(EventID eventID, DispatcherType tier) const;

    bool wantsFrameCalls() const override { return false; }

private:
    using Map = std::unordered_map<std::int32_t, engine::Notification<const EventParam&>>;
    Map* MapOf(DispatcherType tier);
    const Map* MapOf(DispatcherType tier) const;
    void Deliver(Map& map, EventID eventID, const EventParam& param);

    // In this order of declaration, as the bus always had them.
    Map _earlyListeners;
    Map _lateListeners;
    Map _normalListeners;
};

// The forms every component uses. Registering and posting need no check; removing first asks
// whether the bus still exists (at shutdown it may be gone).
void RegisterListener(EventID eventID, EventListener callback,
                      DispatcherType eventType = DispatcherType::Normal);
void PostEvent(EventID eventID, const EventParam& param = {});
void RemoveListener(EventID eventID, const EventListener& callback);

}  // namespace game
