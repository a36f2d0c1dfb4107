/*
 * Shows progress towards a reward on a slider, an inverse fill and a percentage. Init turns the
 * win count into a fraction and hands it to process, which either tweens through Show or calls it
 * once. OnEnable puts the widgets back to empty, and OnDisable stops a run in progress.
 */
#include "game/ui/screens/UIReward.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/tween/Tween.h"
#include "game/data/DataManager.h"
#include "game/data/GameConfig.h"
#include "game/data/UserData.h"

namespace game {

THRONG_COMPONENT(UIReward, field("sliderProcess", &UIReward::sliderProcess),
                 field("processStatus", &UIReward::processStatus), field("imgFill", &UIReward::imgFill));

void UIReward::OnEnable() {
    if (imgFill) imgFill->fillAmount(1.0f);
    if (sliderProcess) sliderProcess->value(0.0f);
    if (processStatus) processStatus->text("0%");
    lastPercent_ = 0;
}

void UIReward::OnDisable() { run_.Kill(); }

void UIReward::Show(float v, bool always) {
    if (sliderProcess) sliderProcess->value(v);
    // The fill is the slider's opposite, so 0.3 leaves 0.7 of it; it alone is clamped to 0..1.
    if (imgFill) imgFill->fillAmount(std::clamp(1.0f - v, 0.0f, 1.0f));
    const int percent = static_cast<int>(std::floor(v * 100.0f));
    // During a run the label is rewritten only when the whole percent changes; `always` forces the
    // last write.
    if (always || percent != lastPercent_) {
        lastPercent_ = percent;
        if (processStatus) processStatus->text(std::to_string(percent) + "%");
    }
}

void UIReward::process(float v) {
    if (v > 0.0f && v != process_) {
        run_.Kill();
        engine::Handle<UIReward> self(this);
        run_ = engine::Tween::Value(process_, v, 0.25f,
                                    [self](float x) {
                                        // The tween may outlast the bar, so it holds a handle and
                                        // tests it.
                                        if (self) self->Show(x, false);
                                    })
                   .SetUpdate(true)
                   .SetTarget(this)
                   .OnComplete([self, v] {
                       if (!self) return;
                       self->process_ = v;
                       self->Show(v, true);
                   });
        return;
    }
    run_.Kill();
    process_ = v;
    Show(v, true);
}

void UIReward::Init() {
    UserData* user = DataManager::UserData();
    GameConfig* config = DataManager::GameConfig();
    const int wins = user ? user->totalWin : 0;
    // Without a loaded configuration the count comes from a default-built one.
    const int count = config ? config->rewardCount : GameConfig().rewardCount;
    // A configuration without a count would divide by zero: the bar then stays empty.
    if (count <= 0) {
        process(0.0f);
        return;
    }
    // Counted in steps of the configured count, so the bar never runs past full.
    int k = wins % count;
    // With a count of 5, seven wins give 2 and a bar at 0.4; five wins give a remainder of 0,
    // which is turned into 5 for a full bar. No wins at all stays empty.
    if (k == 0 && wins > 0) k = count;
    process(static_cast<float>(k) / static_cast<float>(count));
}

}  // namespace game
