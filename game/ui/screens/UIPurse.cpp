/*
 * Keeps a coin counter in step with the player's purse. The load listener lives from Awake to
 * OnDestroy and the coin listener from OnEnable to OnDisable, each with a flag so that it is
 * removed only if it was added. Both the enable and a coin change go through CountTo, which starts
 * from the number on show.
 */
#include "game/ui/screens/UIPurse.h"

#include "engine/content/Registry.h"
#include "game/data/DataManager.h"
#include "game/data/UserData.h"

namespace game {

THRONG_COMPONENT(UIPurse, field("number", &UIPurse::number), field("timeAnimation", &UIPurse::timeAnimation),
                 field("delayTime", &UIPurse::delayTime));

void UIPurse::Awake() {
    if (!number) number = GetComponent<UITextNumber>();
    // The purse as loaded is where the first count starts, even if the label is never seen before.
    DataManager::OnLoaded.Add(engine::Bind<&UIPurse::HandleLoaded>(this));
    listeningLoad_ = true;
}

void UIPurse::OnEnable() {
    UserData::OnCoinChanged.Add(engine::Bind<&UIPurse::HandleCoinChanged>(this));
    listeningCoins_ = true;
    // Changes made while the purse was disabled were not heard, so the total is read afresh: a
    // label left at 100 counts to 130 if that is held now.
    if (UserData* user = DataManager::UserData()) CountTo(user->totalCoin(), delayTime);
}

void UIPurse::OnDisable() {
    if (listeningCoins_) UserData::OnCoinChanged.Remove(engine::Bind<&UIPurse::HandleCoinChanged>(this));
    listeningCoins_ = false;
}

void UIPurse::OnDestroy() {
    if (listeningLoad_) DataManager::OnLoaded.Remove(engine::Bind<&UIPurse::HandleLoaded>(this));
    listeningLoad_ = false;
}

void UIPurse::HandleLoaded(GameData&) {
    if (UserData* user = DataManager::UserData(); user && number)
        number->DOAnimation(0, user->totalCoin(), 0.0f, 0.0f, "{0}");
}

void UIPurse::HandleCoinChanged(int, int current) { CountTo(current, 0.0f); }

void UIPurse::CountTo(int coins, float delay) {
    if (!number) return;
    const int shown = number->value();
    // A counter passing through the right number still needs a new count, or it would run on to
    // its old goal.
    if (shown == coins && !number->isCounting()) return;
    number->DOAnimation(shown, coins, timeAnimation, delay, "{0}");
}

}  // namespace game
