/*
 * Drives a loading bar through static calls that reach the live screen through `instance`, set in
 * Awake and cleared in OnDestroy. The progress lives in the static currentProcess, so it is
 * tracked even while no screen exists and the widgets are skipped. Init plays the show, after
 * emptying the bar, or the hide; Process moves the bar on, and DoRollBack walks it back frame by
 * frame.
 */
#include "game/ui/screens/UILoadGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/content/Registry.h"
#include "engine/tween/TransformTweens.h"

namespace game {

THRONG_COMPONENT(UILoadGame, field("statusLabel", &UILoadGame::statusLabel),
                 field("percentLabel", &UILoadGame::percentLabel),
                 field("imageTimer", &UILoadGame::imageTimer),
                 field("processSlider", &UILoadGame::processSlider), field("anim", &UILoadGame::anim));

void UILoadGame::Awake() { instance = this; }

void UILoadGame::OnDestroy() {
    // A screen that woke later may already have taken `instance`; the test keeps this one's end
    // from clearing it.
    if (instance.get() == this) instance.reset();
}

std::string UILoadGame::FormatF0(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
    // "-0" is what a tiny negative rounds to; the label never shows a signed zero.
    if (std::string(buf) == "-0") return "0";
    return buf;
}

void UILoadGame::Init(bool show, Action actionOnDone) {
    UILoadGame* screen = instance.get();
    if (show) {
        ResetView();
        if (screen) engine::ScaleTo(*screen->transform(), 1.0f, 0.25f).SetUpdate(true);
    }
    if (!screen || !screen->anim) {
        if (actionOnDone) actionOnDone();
        return;
    }
    if (show)
        screen->anim->Show(nullptr, std::move(actionOnDone), true);
    else
        screen->anim->Hide(std::move(actionOnDone));
}

void UILoadGame::ShowBar(float v) {
    if (imageTimer) imageTimer->fillAmount(v);
    if (processSlider) processSlider->value(v);
}

void UILoadGame::Process(float start, float end, float process, const std::string& status) {
    // In the span 0.5 to 1, a process of 0.5 gives 0.75; a creep after that gives 0.78.
    const float v = process == -1.0f ? currentProcess + kCreepStep : (end - start) * process + start;
    currentProcess = v;
    // Negated so that NaN is turned away together with negative values; neither reaches the
    // widgets.
    if (!(v >= 0.0f)) return;
    UILoadGame* screen = instance.get();
    if (!screen) return;
    if (screen->imageTimer) screen->imageTimer->fillAmount(v);
    // Rounded down, so 0.999 reads 99 and not 100.
    const int p = static_cast<int>(std::floor(v * 100.0f));
    // A full bar keeps its last number: "100" would show before the stage is actually there.
    if (p < 100 && screen->percentLabel) screen->percentLabel->text(std::to_string(p));
    Status(status.empty() ? std::string(kDefaultStatus) : status);
    if (screen->processSlider) screen->processSlider->value(v);
}

void UILoadGame::Status(const std::string& value) {
    if (UILoadGame* screen = instance.get(); screen && screen->statusLabel) screen->statusLabel->text(value);
}

void UILoadGame::ResetView() {
    currentProcess = 0.0f;
    lastProcess = 0.0f;
    UILoadGame* screen = instance.get();
    if (!screen) return;
    if (screen->imageTimer) screen->imageTimer->fillAmount(0.0f);
    if (screen->percentLabel) screen->percentLabel->text("0");
    if (screen->statusLabel) screen->statusLabel->text("");
    if (screen->processSlider) screen->processSlider->value(0.0f);
}

void UILoadGame::Hide() {
    if (UILoadGame* screen = instance.get(); screen && screen->anim) screen->anim->Hide();
}

engine::Routine UILoadGame::DoRollBack(Action actionOnDone, bool autoHide, std::string status) {
    while (true) {
        if (!(currentProcess > 0.0f)) {
            Status(status);
            if (autoHide) Init(false, std::move(actionOnDone));
            co_return;
        }
        // From 0.5 the first step is 0.05; below 0.1 the floor of 0.01 takes over, so the bar
        // reaches empty instead of shrinking for ever.
        const float step = std::max(currentProcess * 0.1f, 0.01f);
        currentProcess -= step;
        // Looked up afresh each frame, since the screen may be destroyed while the routine waits;
        // the countdown goes on without it.
        if (UILoadGame* screen = instance.get()) {
            if (currentProcess * 100.0f >= 0.0f) {
                screen->ShowBar(currentProcess);
                if (screen->percentLabel) screen->percentLabel->text(FormatF0(currentProcess * 100.0f));
                // An empty status leaves the line alone during the run; the closing call above
                // writes it even when empty.
                if (!status.empty()) Status(status);
            } else if (screen->percentLabel) {
                screen->percentLabel->text("!?");
            }
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace game
