#include "game/gameplay/events/EventParam.h"

#include <cstdio>

#include "engine/core/Component.h"
#include "game/gameplay/events/MessageHP.h"
#include "game/gameplay/events/StateRef.h"

namespace game {

engine::GameObject* EventParam::gameObject() const {
    if (auto* h = std::any_cast<engine::Handle<engine::GameObject>>(&value_)) return h->get();
    return nullptr;
}

std::string EventParam::TypeName() const {
    return empty() ? std::string("empty") : engine::TypeNameOf(value_.type());
}

std::optional<std::string> EventParam::Describe() const {
    if (empty()) return std::nullopt;
    if (auto* f = std::any_cast<float>(&value_)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(*f));
        return std::string(buf);
    }
    if (auto* e = std::any_cast<EventID>(&value_)) return std::string(ToString(*e));
    if (auto* h = std::any_cast<engine::Handle<engine::GameObject>>(&value_))
        return h->get() ? h->get()->name() : std::string("(destroyed)");
    if (auto* s = std::any_cast<StateRef>(&value_)) return s->name;
    // The boss's health as the bar reads it: hits taken of the hits it can take.
    if (auto* hp = std::any_cast<MessageHP>(&value_))
        return std::to_string(hp->curent) + "/" + std::to_string(hp->maxHp);
    return TypeName();
}

}  // namespace game
