#pragma once
// The loading screen shown while a stage is prepared: a fill ring, a percentage, a progress bar
// and a status line. Everything is static: stage preparation reports progress, the play flow
// creeps the bar to full and hides it.
//
//   UILoadGame::Init(true, nullptr);               // from an empty bar
//   UILoadGame::Process(0.0f, 0.5f, 0.4f, "");    // 40 % of the first half: the bar at 0.2
//   UILoadGame::Process(0.0f, 1.0f, -1.0f, "");   // creep on by 0.03
//   screen->StartRoutine(UILoadGame::DoRollBack(done, true, "Try again"));
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIAnimation.h"

namespace game {

class UILoadGame : public engine::Component {
public:
    using Action = std::function<void()>;

    // ---- Designer fields.
    engine::Handle<engine::Text> statusLabel;
    engine::Handle<engine::Text> percentLabel;
    engine::Handle<engine::Image> imageTimer;  // the ring
    engine::Handle<engine::Slider> processSlider;
    engine::Handle<UIAnimation> anim;

    static inline engine::Handle<UILoadGame> instance;
    static inline float currentProcess = 0.0f;  // the bar's value, 0..1
    static inline float lastProcess = 0.0f;

    // How far one creeping step (a process of -1) moves the bar.
    static constexpr float kCreepStep = 0.03f;
    static constexpr const char* kDefaultStatus = "Processing... please wait!";

    // With `show`: pop the screen to full size, empty the bar and show it, `actionOnDone` when
    // shown. Without: hide it, `actionOnDone` when hidden. With no screen to animate the action
    // runs at once, so a flow waiting on it goes on.
    static void Init(bool show, Action actionOnDone);
    // The bar at the fraction `process` of the span `start`..`end`; a process of -1 creeps on.
    static void Process(float start, float end, float process, const std::string& status);
    static void Status(const std::string& value);
    static void ResetView();
    static void Hide();
    // Runs the bar back down to empty, a tenth of what is left each frame (at least 0.01); then
    // shows `status` and, with `autoHide`, hides the screen and runs `actionOnDone`.
    static engine::Routine DoRollBack(Action actionOnDone, bool autoHide, std::string status);

    // "F0": a value shown as a whole number, rounded.
    static std::string FormatF0(float v);

    void Awake() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "UILoadGame"; }

private:
    void ShowBar(float v);
};

}  // namespace game
