#pragma once
// The bot at a boss fight's finish: it slices, taps or keeps its hands off as the boss asks
// (BossPilot).
#include "game/debug/BotStrategy.h"

namespace game {

class BotBossStrategy : public BotStrategy {
public:
    const char* name() const override { return "boss fight"; }
    bool Plays(GameState state, const StateData& data) const override;
    void Frame(AutoPilot& bot) override;
};

}  // namespace game
