/*
 * Adds payout, hero animation and button choice to the shared result flow. Show picks win or loss
 * and calls the base's ShowResult, which calls back into InitResultData before the panels come in
 * and into OnShowResult once the result panel is done. From there a short unscaled delay leads to
 * ShowButtons.
 */
#include "game/ui/screens/UIGameOver.h"

#include "engine/content/Registry.h"

namespace game {

using Base = UIGameOverBase<UIGameOver>;

// Inherited fields are named through Base, where they are declared. Run state such as Status and
// rebornCount is not listed.
THRONG_COMPONENT(UIGameOver, field("anim", &Base::anim), field("animLose", &Base::animLose),
                 field("animWin", &Base::animWin), field("txtLevel", &Base::txtLevel),
                 field("txtCoin", &Base::txtCoin), field("backButton", &Base::backButton),
                 field("restartButton", &Base::restartButton), field("nextButton", &Base::nextButton),
                 field("animContinue", &Base::animContinue), field("rebornType", &Base::rebornType),
                 field("rebornBy", &Base::rebornBy), field("rebornCountMax", &Base::rebornCountMax),
                 field("rebornByTitle", &Base::rebornByTitle), field("rebornByDes", &Base::rebornByDes),
                 field("rebornByInfo", &Base::rebornByInfo),
                 field("rebornElapsedMaxTime", &Base::rebornElapsedMaxTime),
                 field("rebornByCountDownText", &Base::rebornByCountDownText),
                 field("rebornByCountDownImage", &Base::rebornByCountDownImage),
                 field("rebornByCountDownImageDotTransform", &Base::rebornByCountDownImageDotTransform),
                 field("rebornBySkipButton", &Base::rebornBySkipButton),
                 field("noThanksButton", &Base::noThanksButton),
                 field("rebornByFreeButton", &Base::rebornByFreeButton),
                 field("rebornByAdsButton", &Base::rebornByAdsButton),
                 field("rebornByCoinButton", &Base::rebornByCoinButton),
                 field("rebornByCoinDes", &Base::rebornByCoinDes),
                 field("rebornByCoinCost", &Base::rebornByCoinCost),
                 field("rebornByDiamondButton", &Base::rebornByDiamondButton),
                 field("rebornByDiamondDes", &Base::rebornByDiamondDes),
                 field("rebornByDiamondCost", &Base::rebornByDiamondCost),
                 field("placementReborn", &Base::placementReborn), field("charAnim", &UIGameOver::charAnim));

void UIGameOver::Show(GameState gameState, const StateData& data) {
    Status = UIAnimStatus::IsAnimationShow;
    if (gameState == GameState::Complete) {
        ShowResult(true);
    } else if (gameState == GameState::GameOver) {
        // The sound plays only for a loss that arrives with state data.
        if (data.has_value()) SoundManager::Play("sfx_type");
        ShowResult(false);
    }
}

void UIGameOver::InitResultData() {
    // The base must go first: it lifts earnings of 4 or less to 5 and writes the text. A run that
    // earned 3 thus shows "+5" and pays 5. Each call pays again, so call it once per result.
    UIGameOverBase::InitResultData();
    CoinManager::Add(GameStatisticsManager::goldEarn);
    // Hidden until ShowButtons decides which of them fit the result.
    ShowButton(backButton, false);
    ShowButton(restartButton, false);
    ShowButton(nextButton, false);
}

void UIGameOver::OnShowResult(bool isWin) {
    if (charAnim) charAnim->SetTrigger(isWin ? "Victory" : "Defeat");
    Status = UIAnimStatus::IsShow;
    engine::Handle<UIGameOver> self(this);
    // Unscaled time lets the buttons come up even if the game is paused, and the handle covers a
    // screen destroyed during the wait.
    engine::Tween::DelayedCall(
        kButtonsDelay,
        [self, isWin] {
            if (self) self->ShowButtons(isWin);
        },
        /*unscaled=*/true);
}

void UIGameOver::ShowButtons(bool isWin) {
    if (isWin) {
        // Drops the Next listener wired in the base's Start and any left from an earlier win.
        // Otherwise one press would leave the screen more than once, or select an old stage.
        if (nextButton) nextButton->onClick.RemoveAllListeners();
        std::shared_ptr<StageData> next =
            DataManager::StagesAsset ? DataManager::StagesAsset->GetRandom() : nullptr;
        if (next) {
            // Unlocked and saved before any press, so the unlock stands even if the player chooses
            // Back.
            next->isUnlocked = true;
            next->unlockBy = UnlockType::Star;
            DataManager::Save(true);
        }
        if (next && nextButton) {
            ShowButton(nextButton, true);
            engine::Handle<UIGameOver> self(this);
            // The listener shares ownership of the stage, and makes it current before Next starts
            // leaving the screen.
            nextButton->onClick.AddListener([self, next] {
                DataManager::CurrentStage(next);
                if (self) self->Next();
            });
        }
    } else {
        ShowButton(restartButton, true);
    }
    // Back is offered after a win and a loss alike, also when no next stage was found.
    ShowButton(backButton, true);
}

}  // namespace game
