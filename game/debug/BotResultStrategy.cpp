#include "game/debug/BotResultStrategy.h"

#include "game/debug/AutoPilot.h"
#include "game/ui/screens/UIGameOver.h"

namespace game {

void BotResultStrategy::Frame(AutoPilot& bot) {
    if (!bot.playResults || bot.onScreen() < bot.reaction() || bot.sinceTap() <= 1.5f) return;
    UIGameOver* result = UIGameOver::instance.get();
    if (!result) return;
    // A continue offer, while it is up, is turned down by a bot that plays to lose.
    if (bot.goal == BotGoal::Lose && bot.TapIfReady(result->noThanksButton.get())) return;
    if (!bot.TapIfReady(result->nextButton.get())) bot.TapIfReady(result->restartButton.get());
}

}  // namespace game
