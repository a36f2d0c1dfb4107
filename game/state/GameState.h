#pragma once
// The one global value that drives the game. The numbers travel in notifications and saves.
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <typeinfo>

#include "engine/core/EnumList.h"

namespace game {

// The names are the trace's state names.
#define THRONG_GAME_STATES(X) \
    X(None, 0)                \
    X(LoadMain, 1)            \
    X(Idle, 2)                \
    X(LoadGame, 3)            \
    X(Init, 4)                \
    X(Ready, 5)               \
    X(Play, 6)                \
    X(Pause, 7)               \
    X(RebornContinue, 8)      \
    X(RebornCheckPoint, 9)    \
    X(WaitGameOver, 10)       \
    X(WaitReborn, 11)         \
    X(GameOver, 12)           \
    X(WaitComplete, 13)       \
    X(Complete, 14)           \
    X(Restart, 15)            \
    X(Next, 16)               \
    X(Tutorial, 17)           \
    X(InShop, 18)             \
    X(Chatting, 19)           \
    X(Voting, 20)             \
    X(Finishing, 21)

enum class GameState : std::int32_t { THRONG_GAME_STATES(THRONG_ENUM_MEMBER) };

const char* ToString(GameState s);

// The data that travels with a state change: whatever the caller hands over (often nothing).
using StateData = std::any;

// Short text of a state's data for the trace; types register how they read.
class StateDataText {
public:
    template <class T>
    static void Register(std::string (*describe)(const T&)) {
        Add(typeid(T), [describe](const std::any& a) { return describe(std::any_cast<const T&>(a)); });
    }
    // Nothing for empty data; the registered text, or the type's name.
    static std::optional<std::string> Describe(const StateData& data);

private:
    static void Add(const std::type_info& type, std::function<std::string(const std::any&)> fn);
};

}  // namespace game
