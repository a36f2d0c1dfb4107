#pragma once
// The bot on the result screen: next after a win, restart after a loss; playing to lose it
// turns down a continue offer first.
#include "game/debug/BotStrategy.h"

namespace game {

class BotResultStrategy : public BotStrategy {
public:
    const char* name() const override { return "result screen"; }
    bool Plays(GameState state, const StateData&) const override {
        return state == GameState::GameOver || state == GameState::Complete;
    }
    void Frame(AutoPilot& bot) override;
};

}  // namespace game
