/*
 * Gives the states their names and turns the untyped data of a state change into short text for
 * the trace. Formatters registered by type are tried before the built-in cases.
 */
#include "game/state/GameState.h"

#include <typeindex>
#include <unordered_map>

#include "engine/core/Component.h"
#include "game/state/InteractType.h"
#include "game/state/MessageGSReady.h"

namespace game {

THRONG_ENUM_NAMES(GameState, THRONG_GAME_STATES, const char* ToString, "Unknown")

namespace {
// A static inside a function is built on first use, so types can register even during static
// initialisation.
std::unordered_map<std::type_index, std::function<std::string(const std::any&)>>& Formatters() {
    static std::unordered_map<std::type_index, std::function<std::string(const std::any&)>> m;
    return m;
}
}  // namespace

void StateDataText::Add(const std::type_info& type, std::function<std::string(const std::any&)> fn) {
    // Assigning means that a second registration for a type replaces the first.
    Formatters()[std::type_index(type)] = std::move(fn);
}

std::optional<std::string> StateDataText::Describe(const StateData& data) {
    if (!data.has_value()) return std::nullopt;
    // The match is on the exact type held; a base class's formatter is not found for a derived
    // type.
    auto it = Formatters().find(std::type_index(data.type()));
    if (it != Formatters().end()) return it->second(data);
    // The two kinds of data the game's own states carry.
    if (auto* t = std::any_cast<InteractType>(&data)) return std::string(ToString(*t));
    if (auto* r = std::any_cast<MessageGSReady>(&data)) return "stageIndex " + std::to_string(r->stageIndex);
    if (auto* i = std::any_cast<int>(&data)) return std::to_string(*i);
    if (auto* s = std::any_cast<std::string>(&data)) return *s;
    return engine::TypeNameOf(data.type());
}

}  // namespace game
