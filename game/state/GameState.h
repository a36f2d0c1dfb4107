#pragma once
// The one global value that drives the game. The numbers travel in notifications and saves.
#include <any>
#include <functional>
#include <typeinfo>
#include <cstdint>
#include <optional>
#include <string>

namespace game {

enum class GameState : std::int32_t {
    None = 0,
    LoadMain = 1,
    Idle = 2,
    LoadGame = 3,
    Init = 4,
    Ready = 5,
    Play = 6,
    Pause = 7,
    RebornContinue = 8,
    RebornCheckPoint = 9,
    WaitGameOver = 10,
    WaitReborn = 11,
    GameOver = 12,
    WaitComplete = 13,
    Complete = 14,
    Restart = 15,
    Next = 16,
    Tutorial = 17,
    InShop = 18,
    Chatting = 19,
    Voting = 20,
    Finishing = 21,
};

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
