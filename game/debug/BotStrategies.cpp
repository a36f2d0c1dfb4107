// The bot's strategies, one line each; the bot asks the later ones first, so a strategy for a
// particular kind of play goes below the general ones it takes over from.
#include "game/debug/BotBossStrategy.h"
#include "game/debug/BotFinaleStrategy.h"
#include "game/debug/BotMainScreenStrategy.h"
#include "game/debug/BotResultStrategy.h"
#include "game/debug/BotRoadStrategy.h"
#include "game/debug/BotStrategy.h"

namespace game {

namespace {
template <class S>
BotStrategyFactory Make() {
    return [] { return std::make_unique<S>(); };
}
}  // namespace

const std::vector<BotStrategyFactory>& BotStrategies() {
    static const std::vector<BotStrategyFactory> list{
        Make<BotMainScreenStrategy>(), Make<BotRoadStrategy>(), Make<BotFinaleStrategy>(),
        Make<BotResultStrategy>(),     Make<BotBossStrategy>(),
    };
    return list;
}

}  // namespace game
