#pragma once
// The result screen of this game: after a win or a loss it shows the stage number and the coins
// earned, pays them into the purse, plays the hero's victory or defeat and offers Next (after a
// win, when there is a next stage), Restart (after a loss) and Back.
//
//   UIGameOver::instance->Show(GameState::Complete, {});
#include "engine/anim/Animator.h"
#include "game/state/GameState.h"
#include "game/ui/screens/UIGameOverBase.h"

namespace game {

class UIGameOver : public UIGameOverBase<UIGameOver> {
public:
    // ---- Designer fields of this screen.
    engine::Handle<engine::Animator> charAnim;  // the hero on the result screen: "Victory" and "Defeat"

    // How long after the result panel is in the buttons come up (real time).
    static constexpr float kButtonsDelay = 0.25f;

    // The play flow's call on GameOver and Complete; other states do nothing more.
    void Show(GameState gameState, const StateData& data);

    // Whether a continue is still allowed in this stage.
    bool IsShowContinue() const { return rebornCount < rebornCountMax; }

    void InitResultData() override;
    void InitRebornData() override { UIGameOverBase::InitRebornData(); }
    void OnShowResult(bool isWin) override;

    std::string typeName() const override { return "UIGameOver"; }

private:
    void ShowButtons(bool isWin);
};

}  // namespace game
