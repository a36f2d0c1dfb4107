#pragma once
// The bot on the road: the finger held and dragged towards where the planner wants the crowd,
// lifted while a trap ahead closes the way (or, playing to lose, while the crowd stands in a
// trap's path), pressed again when it goes on.
#include <cstdint>

#include "game/debug/BotStrategy.h"

namespace game {

class BotRoadStrategy : public BotStrategy {
public:
    // Game seconds it waits at one closed trap before it goes anyway; game seconds a losing
    // crowd stands in a trap's path after its last loss there.
    static constexpr float kMostWait = 5.0f;
    static constexpr float kParkFor = 3.0f;

    const char* name() const override { return "road"; }
    bool Plays(GameState state, const StateData&) const override { return state == GameState::Play; }
    void Begin(AutoPilot& bot) override;
    void Frame(AutoPilot& bot) override;

private:
    int dragFrames_ = 0;          // frames since the press; the drag begins on the next one
    float waitingSince_ = -1.0f;  // game time the current wait began (below 0: not waiting)
    bool gaveUp_ = false;         // the wait ran out; it goes on until the way opens
    std::uint64_t parkedAt_ = 0;
    int crowdWhenParked_ = 0;
};

}  // namespace game
