#pragma once
// A bar towards the next reward: a slider, a fill that empties as the slider fills, and a
// percentage. One reward every `rewardCount` wins.
//
//   rewardBar->Init();          // from the player's wins
//   rewardBar->process(0.6f);   // runs up to 60 % over a quarter of a second
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

class UIReward : public engine::Component {
public:
    // ---- Designer fields.
    engine::Handle<engine::Slider> sliderProcess;
    engine::Handle<engine::Text> processStatus;
    engine::Handle<engine::Image> imgFill;

    // The bar's stored value; a new one above 0 runs up to it, anything else shows at once. The
    // stored value changes when the run ends.
    float process() const { return process_; }
    void process(float v);

    // Sets the bar from the player's wins: the wins since the last reward out of `rewardCount`,
    // full when a reward has just been reached.
    void Init();

    void OnEnable() override;
    void OnDisable() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "UIReward"; }

private:
    void Show(float v, bool always);

    float process_ = 0.0f;
    int lastPercent_ = -1;
    engine::TweenHandle run_;
};

}  // namespace game
