#pragma once
// The bot on the main screen: it looks a moment, then taps play.
#include "engine/core/GameObject.h"
#include "game/debug/BotStrategy.h"
#include "game/ui/screens/UIMainScreen.h"

namespace game {

class BotMainScreenStrategy : public BotStrategy {
public:
    const char* name() const override { return "main screen"; }
    bool Plays(GameState state, const StateData&) const override { return state == GameState::Idle; }
    void Frame(AutoPilot& bot) override;

private:
    engine::Handle<UIMainScreen> mainScreen_;
};

}  // namespace game
