#pragma once
// Records every post of the identifiers a test listens to, with the frame and the game and real
// times it came at. Fixtures that must hear a post before the game's own listeners record on
// the early tier.
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "game/gameplay/events/EventDispatcher.h"

namespace testsupport {

struct EventLog {
    struct Entry {
        game::EventID id;
        game::EventParam param;
        int frame;
        float time;          // game time
        float unscaledTime;  // real time, slow motion left out
    };
    std::vector<Entry> entries;
    std::vector<std::pair<game::EventID, game::EventListener>> listeners;
    game::DispatcherType tier = game::DispatcherType::Normal;

    EventLog() = default;
    explicit EventLog(game::DispatcherType onTier) : tier(onTier) {}
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    void Listen(std::initializer_list<game::EventID> ids) { Listen(ids, tier); }
    void Listen(std::initializer_list<game::EventID> ids, game::DispatcherType onTier) {
        for (game::EventID id : ids) {
            game::EventListener l = [this, id](const game::EventParam& p) {
                entries.push_back(
                    {id, p, engine::Time::frameCount(), engine::Time::time(), engine::Time::unscaledTime()});
            };
            game::RegisterListener(id, l, onTier);
            listeners.emplace_back(id, l);
        }
    }
    void Stop() {
        for (auto& [id, l] : listeners) game::RemoveListener(id, l);
        listeners.clear();
    }
    std::vector<Entry> Of(game::EventID id) const {
        std::vector<Entry> out;
        for (const auto& e : entries)
            if (e.id == id) out.push_back(e);
        return out;
    }
    int Count(game::EventID id) const { return static_cast<int>(Of(id).size()); }
    void Clear() { entries.clear(); }
};

// The same, hearing every post before the game's own listeners do.
struct EarlyEventLog : EventLog {
    EarlyEventLog() : EventLog(game::DispatcherType::Early) {}
};

}  // namespace testsupport
