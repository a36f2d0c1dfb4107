#include "game/debug/AutoPilot.h"
#include "game/debug/BossFinishPilot.h"
#include "game/debug/BossPilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/input/SyntheticInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameStateManager.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/crowd/AllyController.h"
#include "game/gameplay/crowd/BuffManager.h"
#include "game/gameplay/crowd/HoldAndDragManager.h"
#include "game/gameplay/level/DisbleOnTriggerBoost.h"
#include "game/gameplay/level/InteractAlly.h"
#include "game/gameplay/level/InteractBoost.h"
#include "game/gameplay/level/InteractJump.h"
#include "game/gameplay/level/InteractWeapon.h"
#include "game/gameplay/level/TriggerCoin.h"
#include "game/ui/screens/UIGameOver.h"
#include "game/ui/screens/UIMainScreen.h"

namespace game {

namespace {

constexpr float kScanEvery = 1.0f;  // real seconds between looks at the stage
constexpr float kCandidateStep = 0.25f;
constexpr float kDragStartPixels = 30.0f;  // past the UI's drag threshold, so the hold steers at once
// Mixed into the game's seed for the bot's own stream, so it does not draw the game's numbers.
constexpr std::uint32_t kHandSeedSalt = 0x9e3779b9u;

float Want(AutoPilot::Sight::Kind k, bool boosted) {
    using K = AutoPilot::Sight::Kind;
    switch (k) {
        case K::Ally:
            return 3.0f;
        case K::SpeedBoost:
            return boosted ? 1.0f : 4.0f;
        case K::OtherBoost:
            return 2.0f;
        case K::Coin:
            return 0.6f;
        case K::Weapon:
            return 0.8f;
        case K::Jump:
            return 0.3f;
        case K::BoostWall:
            return boosted ? 3.0f : -12.0f;
        case K::Trap:
            return -12.0f;
    }
    return 0.0f;
}

// Sideways half-size of the first box collider on or below the object, in world units.
float HalfWidthOf(engine::GameObject* g, float fallback) {
    if (!g) return fallback;
    auto* box = g->GetComponentInChildren<engine::BoxCollider>(true);
    if (!box) return fallback;
    return 0.5f * box->size.x * std::abs(box->transform()->lossyScale().x);
}

UIMainScreen* FindMainScreen() {
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        engine::Scene* scene = engine::SceneManager::GetSceneAt(i);
        if (!scene) continue;
        for (engine::GameObject* root : scene->GetRootGameObjects())
            if (auto* m = root->GetComponentInChildren<UIMainScreen>(true)) return m;
    }
    return nullptr;
}

}  // namespace

AutoPilot* AutoPilot::Install() {
    engine::GameObject* g = engine::GameObject::Create("AutoPilot");
    engine::Log::Info("[AutoPilot] playing");
    return g->AddComponent<AutoPilot>();
}

void AutoPilot::Awake() {
    instance = this;
    rng_.Seed(engine::Random::seed() ^ kHandSeedSalt);
    DrawHand();
}

void AutoPilot::DrawHand() {
    reaction_ = tapDelay * rng_.Range(1.0f, 1.8f);
    gain_ = steerGain * rng_.Range(0.8f, 1.2f);
    dragStartSign_ = rng_.Range(0, 2) == 0 ? -1.0f : 1.0f;
}

void AutoPilot::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void AutoPilot::OnEnable() {
    GameStateManager::OnStateChanged.Add(engine::Bind<&AutoPilot::OnGameStateChanged>(this));
    stateSince_ = engine::Time::unscaledTime();
}

void AutoPilot::OnDisable() {
    GameStateManager::OnStateChanged.Remove(engine::Bind<&AutoPilot::OnGameStateChanged>(this));
    Release();
}

void AutoPilot::OnGameStateChanged(GameState current, GameState, const StateData&) {
    stateSince_ = engine::Time::unscaledTime();
    DrawHand();
    // The run is over the moment the state leaves play: the finger comes up.
    if (current != GameState::Play && current != GameState::Pause) Release();
    if (current == GameState::Play) scannedScenes_ = -1;  // a fresh stage: look again
}

void AutoPilot::Update() {
    const float now = engine::Time::unscaledTime();
    const float onScreen = now - stateSince_;
    switch (GameStateManager::CurrentState()) {
        case GameState::Idle:
            if (onScreen >= reaction_ && now - lastTap_ > 1.5f) {
                if (!mainScreen_) mainScreen_ = FindMainScreen();
                UIMainScreen* main = mainScreen_.get();
                if (main && main->Status() == UIAnimStatus::IsShow) TapIfReady(main->playBtn.get());
            }
            break;
        case GameState::Play:
            Steer();
            break;
        case GameState::Finishing:
            if (!BossFinishPilot::Finish()) BossPilot::Finish();
            break;
        case GameState::Complete:
        case GameState::GameOver:
            if (playResults && onScreen >= reaction_ && now - lastTap_ > 1.5f) {
                if (UIGameOver* result = UIGameOver::instance.get()) {
                    if (!TapIfReady(result->nextButton.get())) TapIfReady(result->restartButton.get());
                }
            }
            break;
        default:
            break;
    }
}

bool AutoPilot::TapIfReady(engine::Button* button) {
    if (!button || !button->gameObject()->activeInHierarchy() || !button->interactable()) return false;
    engine::RectTransform* rect = engine::RectTransform::Of(button->gameObject());
    if (!rect) return false;
    const engine::Rect r = rect->screenRect();
    engine::SyntheticInput::Tap(glm::vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f));
    lastTap_ = engine::Time::unscaledTime();
    return true;
}

void AutoPilot::Scan() {
    sights_.clear();
    const int scenes = engine::SceneManager::sceneCount();
    scannedScenes_ = scenes;
    nextScan_ = engine::Time::unscaledTime() + kScanEvery;
    auto add = [this](engine::GameObject* g, Sight::Kind kind, float halfWidth) {
        sights_.push_back(Sight{engine::Handle<engine::GameObject>(g), kind, halfWidth});
    };
    for (int i = 0; i < scenes; ++i) {
        engine::Scene* scene = engine::SceneManager::GetSceneAt(i);
        if (!scene) continue;
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
            for (auto* c : root->GetComponentsInChildren<InteractAlly>())
                add(c->gameObject(), Sight::Kind::Ally, 0.6f);
            for (auto* c : root->GetComponentsInChildren<TriggerCoin>())
                add(c->gameObject(), Sight::Kind::Coin, 0.6f);
            for (auto* c : root->GetComponentsInChildren<InteractWeapon>())
                add(c->gameObject(), Sight::Kind::Weapon, 0.7f);
            for (auto* c : root->GetComponentsInChildren<InteractJump>())
                add(c->gameObject(), Sight::Kind::Jump, HalfWidthOf(c->gameObject(), 1.5f));
            for (auto* c : root->GetComponentsInChildren<InteractBoost>())
                add(c->gameObject(),
                    c->eventOn == EventID::OnBoostSpeed ? Sight::Kind::SpeedBoost : Sight::Kind::OtherBoost,
                    HalfWidthOf(c->gameObject(), 1.2f));
            for (auto* c : root->GetComponentsInChildren<DisbleOnTriggerBoost>())
                add(c->gameObject(), Sight::Kind::BoostWall, HalfWidthOf(c->gameObject(), 2.0f));
        }
    }
    // Whatever the stage tags as a trap and is not a breakable wall (already seen above).
    for (engine::GameObject* g : engine::GameObject::FindGameObjectsWithTag("Trap")) {
        if (g->GetComponentInChildren<DisbleOnTriggerBoost>(true)) continue;
        add(g, Sight::Kind::Trap, HalfWidthOf(g, 1.0f));
    }
}

float AutoPilot::ChooseTargetX(float crowdX, float crowdZ, float minX, float maxX, bool boosted,
                               float crowdHalfWidth) const {
    if (maxX < minX) std::swap(minX, maxX);
    float bestX = std::clamp(crowdX, minX, maxX);
    float bestScore = -1e30f;
    const float sigma = 0.8f + 0.5f * crowdHalfWidth;  // a wide crowd sweeps up more
    for (float x = minX; x <= maxX + 1e-4f; x += kCandidateStep) {
        float score = -0.05f * std::abs(x - crowdX);  // no zig-zag for nothing
        for (const Sight& s : sights_) {
            engine::GameObject* g = s.object.get();
            if (!g || !g->activeInHierarchy()) continue;
            const glm::vec3 p = g->transform()->position();
            const float dz = p.z - crowdZ;
            if (dz < -1.0f || dz > lookAhead) continue;
            const float near = 1.0f / (1.0f + std::max(dz, 0.0f) / 8.0f);
            const float w = Want(s.kind, boosted);
            const float gap = std::abs(x - p.x);
            if (w >= 0.0f) {
                // Aimed at the middle: the crowd's edge is thin, its middle sweeps up everything.
                score += w * near * std::exp(-(gap * gap) / (2.0f * sigma * sigma));
            } else {
                // Anything of the crowd inside the object's reach is a hit; a margin fades out.
                const float clear = gap - (s.halfWidth + crowdHalfWidth + 0.3f);
                score +=
                    w * near * (clear <= 0.0f ? 1.0f : std::exp(-(clear * clear) / (2.0f * 0.5f * 0.5f)));
            }
        }
        if (score > bestScore) {
            bestScore = score;
            bestX = x;
        }
    }
    return bestX;
}

void AutoPilot::Steer() {
    AlliesManager* crowd = AlliesManager::instance.get();
    engine::Transform* container = crowd ? crowd->agentsContainer.get() : nullptr;
    if (!container) return;
    if (scannedScenes_ != engine::SceneManager::sceneCount() || engine::Time::unscaledTime() >= nextScan_)
        Scan();

    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    if (!holding_) {
        finger_ = glm::vec2(width * 0.5f, height * fingerHeight);
        engine::SyntheticInput::Press(finger_);
        holding_ = true;
        dragFrames_ = 0;
        return;
    }
    if (dragFrames_++ == 0) {
        // Moving past the threshold turns the press into the drag the crowd follows.
        finger_.x += dragStartSign_ * kDragStartPixels;
        engine::SyntheticInput::MoveTo(finger_);
        return;
    }

    const glm::vec3 at = container->position();
    float halfWidth = 0.5f, depth = 0.5f;
    for (const auto& h : crowd->allies)
        if (AllyController* a = h.get()) {
            halfWidth = std::max(halfWidth, std::abs(a->transform()->position().x - at.x));
            depth = std::max(depth, at.z - a->transform()->position().z);
        }
    BuffManager* buffs = BuffManager::Instace.get();
    const bool boosted = buffs && buffs->IsActive(EventID::OnBoostSpeed);
    // On a boss road the danger markers come before anything the bot would like to pick up.
    const float target =
        BossPilot::Steer(ChooseTargetX(at.x, at.z, crowd->minDragX, crowd->maxDragX, boosted, halfWidth), at,
                         crowd->minDragX, crowd->maxDragX, halfWidth, depth);

    HoldAndDragManager* drag = HoldAndDragManager::instance.get();
    const float pixelsPerUnit = drag ? drag->dragDelta : 60.0f;
    finger_.x += gain_ * (target - at.x) * pixelsPerUnit;
    finger_.x = std::clamp(finger_.x, 2.0f, width - 2.0f);
    engine::SyntheticInput::MoveTo(finger_);
}

void AutoPilot::Release() {
    if (!holding_) return;
    engine::SyntheticInput::Release(finger_);
    holding_ = false;
    dragFrames_ = 0;
}

}  // namespace game
