/*
 * The parts of the payload that need complete types: reading the scene object and wording the
 * value for a trace. Describe tries the known types in turn and falls back to the type's name.
 */
#include "game/gameplay/events/EventParam.h"

#include <cstdio>

#include "engine/core/Component.h"
#include "game/gameplay/events/MessageHP.h"
#include "game/gameplay/events/StateRef.h"

namespace game {

engine::GameObject* EventParam::gameObject() const {
    // TryAs rather than As: another payload type gives null instead of throwing.
    if (auto* h = TryAs<engine::Handle<engine::GameObject>>()) return h->get();
    return nullptr;
}

std::string EventParam::TypeName() const {
    return empty() ? std::string("empty") : engine::TypeNameOf(type());
}

std::optional<std::string> EventParam::Describe() const {
    if (empty()) return std::nullopt;
    if (auto* f = TryAs<float>()) {
        char buf[32];
        // %g drops trailing zeros: 2.0 reads "2", 0.5 reads "0.5".
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(*f));
        return std::string(buf);
    }
    if (auto* e = TryAs<EventID>()) return std::string(ToString(*e));
    if (auto* h = TryAs<engine::Handle<engine::GameObject>>())
        return h->get() ? h->get()->name() : std::string("(destroyed)");
    if (auto* s = TryAs<StateRef>()) return s->name;
    // The boss's health as the bar reads it: hits taken of the hits it can take.
    if (auto* hp = TryAs<MessageHP>()) return std::to_string(hp->curent) + "/" + std::to_string(hp->maxHp);
    // Other records, such as MessageAttack, show only their type.
    return TypeName();
}

}  // namespace game
