/*
 * Puts the score and the run of perfects on the play screen's labels as the statistics manager
 * reports them. A score change updates its label and may raise the high score toast; a perfect
 * change takes one of two paths, chosen by `type`. The Zoom path just shows the number, while the
 * other also counts the run in `combo` and passes a new longest one back to the manager.
 */
#include "game/ui/screens/UIScore.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/content/Registry.h"
#include "game/data/DataManager.h"
#include "game/data/GameStatisticsManager.h"
#include "game/localization/LocalizedManager.h"
#include "game/ui/framework/QualityManager.h"
#include "game/ui/framework/UIAnimation.h"
#include "game/ui/screens/TransformTween.h"

namespace game {

THRONG_COMPONENT(UIScore, field("scoreTxt", &UIScore::scoreTxt),
                 field("scoreTxtTransform", &UIScore::scoreTxtTransform),
                 field("comboTxt", &UIScore::comboTxt),
                 field("comboTxtTransform", &UIScore::comboTxtTransform),
                 field("perfectToast", &UIScore::perfectToast), field("type", &UIScore::type));

void UIScore::Awake() {
    instance = this;
    GameStatisticsManager::OnScoreChanged.Add(engine::Bind<&UIScore::HandleScoreChanged>(this));
    GameStatisticsManager::OnPerfectChanged.Add(engine::Bind<&UIScore::HandlePerfectChanged>(this));
    listening_ = true;
}

// The widget listens for its whole life, and not a moment longer.
void UIScore::OnDestroy() {
    if (listening_) {
        GameStatisticsManager::OnScoreChanged.Remove(engine::Bind<&UIScore::HandleScoreChanged>(this));
        GameStatisticsManager::OnPerfectChanged.Remove(engine::Bind<&UIScore::HandlePerfectChanged>(this));
        listening_ = false;
    }
    // Left alone if another widget has taken `instance` since.
    if (instance.get() == this) instance.reset();
}

void UIScore::HandleScoreChanged(int v) {
    if (scoreTxt) scoreTxt->text(std::to_string(v));
    // Low quality drops the pop of the label, but the number above is still updated.
    if (QualityManager::quality() != QualityManager::Quality::Low && scoreTxtTransform)
        TransformTween::DoScale(scoreTxtTransform.get(), 1.0f, 1.15f, 0.25f, 0.01f, true);
    // Once the toast has been asked for, the flag keeps every further point from raising it again;
    // scores up to the floor never do.
    if (isShowHighScore || v <= kHighScoreFloor) return;
    std::shared_ptr<StageData> stage = DataManager::CurrentStage();
    const int best = stage ? stage->score : 0;
    // A score equal to the best is not yet a new one: with a best of 400, 400 stays quiet and 401
    // may raise the toast. Without a stage the best counts as 0.
    if (v <= best) return;
    if (perfectToast)
        perfectToast->Show(LocalizedManager::Upper(LocalizedManager::Key("ingame_HighScore")), 1.5f, true,
                           glm::vec4(0.0f));
    isShowHighScore = true;
}

void UIScore::HandlePerfectChanged(int p) {
    if (!comboTxt) return;
    engine::GameObject* label = comboTxt->gameObject();
    // This path leaves `combo` and the stored combo untouched.
    if (type == UIAnimType::Zoom) {
        if (p <= 0) {
            label->SetActive(false);
            comboTxt->text("-");
            return;
        }
        label->SetActive(true);
        comboTxt->text(std::to_string(p));
        if (comboTxtTransform)
            UIAnimation::DoMoveZ(comboTxtTransform.get(), -150.0f, 0.0f, 0.25f, kComboDelay, true, nullptr);
        return;
    }
    // Zero or less ends the run, so the next perfect counts from 1.
    if (p <= 0) {
        combo = 0;
        label->SetActive(false);
        comboTxt->text("1");
        return;
    }
    ++combo;
    // Written only when beaten, so the stored value is a maximum: with 5 stored, a run of 6 raises
    // it to 6, and a later run of 2 leaves it there.
    if (GameStatisticsManager::Combo() < combo) GameStatisticsManager::Combo(combo);
    label->SetActive(true);
    // The label shows the reported number, not `combo`, which counts the reports themselves.
    comboTxt->text(std::to_string(p));
    if (comboTxtTransform) UIAnimation::DoScale(comboTxtTransform.get(), 1.5f, 0.25f, kComboDelay, true);
}

}  // namespace game
