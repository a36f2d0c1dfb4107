#include "game/state/GameState.h"

#include <typeindex>
#include <unordered_map>

#include "engine/core/Component.h"
#include "game/state/MessageGSReady.h"
#include "game/state/InteractType.h"

namespace game {

const char* ToString(GameState s) {
    switch (s) {
        case GameState::None: return "None";
        case GameState::LoadMain: return "LoadMain";
        case GameState::Idle: return "Idle";
        case GameState::LoadGame: return "LoadGame";
        case GameState::Init: return "Init";
        case GameState::Ready: return "Ready";
        case GameState::Play: return "Play";
        case GameState::Pause: return "Pause";
        case GameState::RebornContinue: return "RebornContinue";
        case GameState::RebornCheckPoint: return "RebornCheckPoint";
        case GameState::WaitGameOver: return "WaitGameOver";
        case GameState::WaitReborn: return "WaitReborn";
        case GameState::GameOver: return "GameOver";
        case GameState::WaitComplete: return "WaitComplete";
        case GameState::Complete: return "Complete";
        case GameState::Restart: return "Restart";
        case GameState::Next: return "Next";
        case GameState::Tutorial: return "Tutorial";
        case GameState::InShop: return "InShop";
        case GameState::Chatting: return "Chatting";
        case GameState::Voting: return "Voting";
        case GameState::Finishing: return "Finishing";
    }
    return "Unknown";
}

namespace {
std::unordered_map<std::type_index, std::function<std::string(const std::any&)>>& Formatters() {
    static std::unordered_map<std::type_index, std::function<std::string(const std::any&)>> m;
    return m;
}
}  // namespace

void StateDataText::Add(const std::type_info& type, std::function<std::string(const std::any&)> fn) {
    Formatters()[std::type_index(type)] = std::move(fn);
}

std::optional<std::string> StateDataText::Describe(const StateData& data) {
    if (!data.has_value()) return std::nullopt;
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
