/*
 * Runs one buff's clock and announces its start, progress and end in messages that carry the
 * buff's own identifier.
 */
#include "game/gameplay/crowd/BuffData.h"

#include "engine/content/Registry.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageBuff.h"

namespace game {

THRONG_STRUCT(BuffData, field("active", &BuffData::active), field("totalTime", &BuffData::totalTime),
              field("eventOn", &BuffData::eventOn), field("elapsed", &BuffData::elapsed));

namespace {
// At shutdown the bus may be gone already; a buff ending then tells nobody.
void Post(EventID id, const MessageBuff& message) {
    if (EventDispatcher::HasInstance()) PostEvent(id, message);
}
}  // namespace

void BuffData::Acite() {
    active = true;
    elapsed = 0.0f;
    MessageBuff m;
    m.eventID = eventOn;
    Post(EventID::OnBoostActive, m);
}

void BuffData::Deactive() {
    active = false;
    elapsed = 0.0f;
    MessageBuff m;
    m.eventID = eventOn;
    Post(EventID::OnBoostDeactive, m);
}

void BuffData::DoUpdate(float dt) {
    if (!active) return;
    // Tested before time is added, so the posted process stays below 1 and a totalTime of zero
    // ends the buff before the division. With 10 seconds, elapsed 9.5 posts 0.95; the first call
    // that finds 10 or more ends it.
    if (elapsed >= totalTime) {
        Deactive();
        return;
    }
    MessageBuff m;
    m.eventID = eventOn;
    m.elapsed = elapsed;
    m.process = elapsed / totalTime;
    m.totalTime = totalTime;
    Post(EventID::OnBoostUpdate, m);
    elapsed += dt;
}

}  // namespace game
