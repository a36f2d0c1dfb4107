#pragma once
// The score widget: the score with a small pop on each change, the combo counter, and a one-time
// "HIGH SCORE" toast when this run beats the stage's best.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIAnimStatus.h"
#include "game/ui/screens/UIPerfectToast.h"

namespace game {

class UIScore : public engine::Component {
public:
    // ---- Designer fields.
    engine::Handle<engine::Text> scoreTxt;
    engine::Handle<engine::Transform> scoreTxtTransform;
    engine::Handle<engine::Text> comboTxt;
    engine::Handle<engine::Transform> comboTxtTransform;
    engine::Handle<UIPerfectToast> perfectToast;
    UIAnimType type = UIAnimType::Scale;
    bool isShowHighScore = false;  // the high-score toast has been shown (once per widget)
    int combo = 0;                 // perfects in a row (Scale mode)

    static inline engine::Handle<UIScore> instance;

    // A score at or below this never counts as a high score: the first steps of any run pass it.
    static constexpr int kHighScoreFloor = 50;
    static constexpr float kComboDelay = 0.025f;

    void Awake() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "UIScore"; }

private:
    void HandleScoreChanged(int v);
    void HandlePerfectChanged(int p);

    bool listening_ = false;
};

}  // namespace game
