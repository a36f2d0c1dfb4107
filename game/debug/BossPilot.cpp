/*
 * Keeps the crowd off the boss's danger markers on the road and sends the swipes or taps of the
 * finish. On the way, Steer asks SafeX for an x; SafeX gathers the markers shown now, keeps those
 * near the crowd and scans the road's width for the cheapest spot. Finish is separate: it is
 * called every frame and paces its gestures through the shared nextStroke_ time.
 */
#include "game/debug/BossPilot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/input/SyntheticInput.h"
#include "engine/physics/BoxCollider.h"
#include "game/gameplay/bosses/Boss.h"
#include "game/gameplay/bosses/BossBehavior.h"
#include "game/gameplay/bosses/BossController.h"
#include "game/gameplay/bosses/BossSlicingFinish.h"
#include "game/gameplay/bosses/BossesManager.h"
#include "game/gameplay/bosses/PointBossAttack.h"

namespace game {

namespace {

constexpr float kCandidateStep = 0.25f;
constexpr float kStrokeEvery = 0.45f;  // real seconds between two swipes or taps

struct Span {
    float minX, maxX, minZ, maxZ;
};

// The road spans of the markers shown now.
std::vector<Span> ShownMarkers() {
    std::vector<Span> out;
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        engine::Scene* scene = engine::SceneManager::GetSceneAt(i);
        if (!scene) continue;
        for (engine::GameObject* root : scene->GetRootGameObjects())
            for (auto* point : root->GetComponentsInChildren<PointBossAttack>()) {
                engine::Transform* marker = point->pointAttack.get();
                if (!marker || !marker->gameObject()->activeInHierarchy()) continue;
                const glm::vec3 p = marker->position();
                glm::vec2 half(1.5f);
                // Without a box the marker counts as 3 by 3 units. With one, half of size times
                // scale is used, so a size of 2 scaled by 3 reaches 3 units each way; abs keeps
                // min below max under a mirrored scale.
                if (auto* box = marker->gameObject()->GetComponent<engine::BoxCollider>(); box) {
                    const glm::vec3 s = marker->lossyScale();
                    half = 0.5f * glm::vec2(box->size.x * std::abs(s.x), box->size.z * std::abs(s.z));
                }
                out.push_back({p.x - half.x, p.x + half.x, p.z - half.y, p.z + half.y});
            }
    }
    return out;
}

}  // namespace

std::optional<float> BossPilot::SafeX(float wantX, glm::vec3 crowd, float minX, float maxX,
                                      float crowdHalfWidth, float crowdDepth) {
    if (maxX < minX) std::swap(minX, maxX);
    std::vector<Span> near;
    for (const Span& s : ShownMarkers())
        // Ahead, or still under some of the crowd (which trails its middle by its depth).
        if (s.minZ - crowd.z < kLookAhead && s.maxZ > crowd.z - crowdDepth) near.push_back(s);
    // No value leaves Steer with the exact wish, not one snapped to the candidate grid.
    if (near.empty()) return std::nullopt;
    // The x whose crowd overlaps the markers least, nearest to the wish among equals.
    float best = std::clamp(wantX, minX, maxX);
    float bestCost = 1e30f;
    for (float x = minX; x <= maxX + 1e-4f; x += kCandidateStep) {
        // Distance weighs a hundredth of overlap, so it mostly breaks ties. With a wish of 0, a
        // road from -5.5 to 5.5, a half-width of 0.5 and a marker from -1 to 1, x = -2 still
        // overlaps by 0.1 and costs 0.12, while -2.25 is clear and costs 0.0225.
        float cost = 0.01f * std::abs(x - wantX);
        for (const Span& s : near) {
            const float lo = x - crowdHalfWidth - kMargin, hi = x + crowdHalfWidth + kMargin;
            cost += std::max(0.0f, std::min(hi, s.maxX) - std::max(lo, s.minX));
        }
        // Strictly less, so of two equal costs the lower x stays. If markers cover the whole road,
        // the least overlapped x still wins.
        if (cost < bestCost) {
            bestCost = cost;
            best = x;
        }
    }
    return best;
}

float BossPilot::Steer(float wantX, glm::vec3 crowd, float minX, float maxX, float crowdHalfWidth,
                       float crowdDepth) {
    return SafeX(wantX, crowd, minX, maxX, crowdHalfWidth, crowdDepth).value_or(wantX);
}

void BossPilot::Finish() {
    BossesManager* manager = BossesManager::Instance.get();
    if (handsOff || !manager || manager->BossDead()) return;
    const bool slicing = manager->SlicingFinish() != nullptr;
    Boss* boss = manager->boss.get();
    // The swaying and path-walking bosses feel no taps: only the auto-win fells them.
    const bool taps = boss && !dynamic_cast<BossController*>(boss);
    if (!slicing && !taps) return;
    const float now = engine::Time::unscaledTime();
    // nextStroke_ moves only when a gesture is sent, so a call blocked by busy input tries again
    // next frame.
    if (now < nextStroke_ || engine::SyntheticInput::busy()) return;
    nextStroke_ = now + kStrokeEvery;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    if (slicing)
        engine::SyntheticInput::Drag({w * 0.15f, h * 0.65f}, {w * 0.85f, h * 0.45f}, 8);
    else
        engine::SyntheticInput::Tap({w * 0.5f, h * 0.55f});
}

}  // namespace game
