#pragma once
// The payload of a gameplay event: one tagged value. Empty, a message record (copied by value),
// a weak handle to a scene object or to a state, a float, or an EventID. The listener knows
// from the identifier what to expect; asking for another type is a programming error and
// throws (which ends that post, as any failing listener does).
#include <any>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/gameplay/events/EventID.h"

namespace game {

class EventParam {
public:
    EventParam() = default;
    EventParam(std::nullptr_t) {}
    EventParam(float v) : value_(v) {}
    EventParam(EventID v) : value_(v) {}
    EventParam(engine::GameObject* g) : value_(engine::Handle<engine::GameObject>(g)) {}
    EventParam(engine::Handle<engine::GameObject> g) : value_(std::move(g)) {}
    // A message record or any other value, copied.
    template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, EventParam> &&
                                                !std::is_pointer_v<std::decay_t<T>>>>
    EventParam(T&& record) : value_(std::forward<T>(record)) {}

    bool empty() const { return !value_.has_value(); }
    template <class T>
    bool Is() const {
        return value_.type() == typeid(T);
    }
    // The record or value; throws std::logic_error naming both types when it is something else.
    template <class T>
    const T& As() const {
        if (const T* p = std::any_cast<T>(&value_)) return *p;
        throw std::logic_error("event payload is " + TypeName() + ", not " + engine::TypeNameOf(typeid(T)));
    }
    template <class T>
    const T* TryAs() const {
        return std::any_cast<T>(&value_);
    }
    // The scene object carried, or nullptr (also when it has been destroyed since the post).
    engine::GameObject* gameObject() const;
    float AsFloat() const { return As<float>(); }
    EventID AsEventID() const { return As<EventID>(); }

    std::string TypeName() const;
    // A short text for the trace: null when empty.
    std::optional<std::string> Describe() const;

private:
    std::any value_;
};

}  // namespace game
