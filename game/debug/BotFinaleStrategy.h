#pragma once
// The bot at the enemy finale: the crowd walks to the end and fights on its own, so the finger
// stays up and the bot watches.
#include "game/debug/BotStrategy.h"

namespace game {

class BotFinaleStrategy : public BotStrategy {
public:
    const char* name() const override { return "enemy finale"; }
    bool Plays(GameState state, const StateData& data) const override;
    void Begin(AutoPilot& bot) override;
    void Frame(AutoPilot&) override {}
};

}  // namespace game
