#include "game/debug/BossFinishPilot.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/input/SyntheticInput.h"
#include "game/gameplay/bosses/BladeModeScript.h"
#include "game/gameplay/bosses/BossInvisibleManController.h"
#include "game/gameplay/bosses/BossesManager.h"
#include "game/gameplay/bosses/SlicerManager.h"

namespace game {

namespace {

// Sideways offsets of successive strokes from the body's middle, in world units: the first goes
// through the middle, the next ones cut off what is left on either side.
constexpr float kOffsets[] = {0.0f, -0.45f, 0.45f, -0.9f, 0.9f, -0.2f, 0.2f};

// The screen x where the finger's world point (as the tracker places it) has world x `x`. The
// tracker's point moves linearly with the screen x, so two samples find it.
float ScreenXFor(const SlicerManager& tracker, float x, float screenY) {
    const float w = static_cast<float>(engine::Screen::width());
    const float a = tracker.WorldPoint(glm::vec3(0.25f * w, screenY, 0.0f)).x;
    const float b = tracker.WorldPoint(glm::vec3(0.75f * w, screenY, 0.0f)).x;
    if (std::abs(b - a) < 1e-5f) return 0.5f * w;
    return std::clamp(0.25f * w + (x - a) / (b - a) * 0.5f * w, 2.0f, w - 2.0f);
}

}  // namespace

bool BossFinishPilot::Finish() {
    BossesManager* manager = BossesManager::Instance.get();
    if (!manager) return false;
    auto* blade = manager->GetComponent<BladeModeScript>();
    auto* invisible = dynamic_cast<BossInvisibleManController*>(manager->boss.get());
    if (!blade && !invisible) return false;

    const float now = engine::Time::unscaledTime();
    // Called every frame of a finish: a gap (or a clock that started again) means a new finish,
    // which it looks at before the first move.
    if (lastCall_ < 0.0f || now < lastCall_ || now - lastCall_ > 0.5f) {
        next_ = now + kFirstAfter;
        strokes_ = 0;
    }
    lastCall_ = now;
    if (manager->BossDead() || now < next_ || engine::SyntheticInput::busy()) return true;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());

    if (!blade) {
        next_ = now + kTapEvery;
        engine::SyntheticInput::Tap({0.5f * w, 0.55f * h});
        return true;
    }
    if (blade->countSwipe >= static_cast<float>(blade->totalSwipte)) return true;  // won: the finger rests
    engine::GameObject* boss = manager->BossObject();
    // The stand-in body is in once the boss has stepped out; it stands where the boss's first child is.
    if (!boss || boss->activeSelf() || boss->transform()->childCount() == 0) return true;
    const glm::vec3 body = boss->transform()->GetChild(0)->position();
    const float x = body.x + kOffsets[strokes_ % (sizeof kOffsets / sizeof kOffsets[0])];
    // The whole height of the screen: at the tracker's depth that is just over one segment of 5 units.
    const float top = 0.95f * h, bottom = 0.05f * h;  // screen y grows upwards
    const auto* tracker = manager->GetComponentInChildren<SlicerManager>();
    const float sx = tracker ? ScreenXFor(*tracker, x, 0.5f * (top + bottom)) : 0.5f * w;
    engine::SyntheticInput::Drag({sx, top}, {sx, bottom}, kStrokeFrames);
    ++strokes_;
    next_ = now + kStrokeEvery;
    return true;
}

}  // namespace game
