#pragma once
// One phase of the autoplay bot's play: the main screen, the road, a finale, the result screen.
// The bot asks its strategies, newest first, which one plays the phase the game has just entered
// and hands that one its frames until the phase changes. A new kind of play (a boss fight, say)
// is a strategy of its own in a file of its own, added to the list in BotStrategies.cpp.
//
//   class BossFightStrategy : public BotStrategy {
//       const char* name() const override { return "boss fight"; }
//       bool Plays(GameState s, const StateData& d) const override {
//           const auto* kind = std::any_cast<InteractType>(&d);
//           return s == GameState::Finishing && kind && *kind == InteractType::FinishBoss;
//       }
//       void Frame(AutoPilot& bot) override { /* taps and swipes through bot.Hold(), DragBy() ... */ }
//   };
//   // BotStrategies.cpp: Make<BossFightStrategy>(),
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/state/GameState.h"

namespace game {

class AutoPilot;

class BotStrategy {
public:
    virtual ~BotStrategy() = default;
    virtual const char* name() const = 0;
    // Whether this strategy plays the phase the game entered: its state and the data it came with.
    virtual bool Plays(GameState state, const StateData& data) const = 0;
    // The phase begins (the bot's hand is fresh) and ends (the finger is lifted afterwards).
    virtual void Begin(AutoPilot&) {}
    virtual void End(AutoPilot&) {}
    // Once a frame while its phase lasts.
    virtual void Frame(AutoPilot& bot) = 0;
};

using BotStrategyFactory = std::function<std::unique_ptr<BotStrategy>()>;

// Every strategy the bot knows, oldest first (BotStrategies.cpp).
const std::vector<BotStrategyFactory>& BotStrategies();

}  // namespace game
