#include "game/debug/AutoPilot.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/input/SyntheticInput.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/debug/BotStrategy.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/crowd/AllyController.h"
#include "game/gameplay/crowd/BuffManager.h"
#include "game/gameplay/enemies/ChaseTrigger.h"
#include "game/gameplay/enemies/EnemyController.h"
#include "game/gameplay/enemies/GroupEnermyAttack.h"
#include "game/gameplay/level/DisbleOnTriggerBoost.h"
#include "game/gameplay/level/InteractAlly.h"
#include "game/gameplay/level/InteractBoost.h"
#include "game/gameplay/level/InteractJump.h"
#include "game/gameplay/level/InteractWeapon.h"
#include "game/gameplay/level/TrapDoRotate.h"
#include "game/gameplay/level/TrapJump.h"
#include "game/gameplay/level/TrapMove.h"
#include "game/gameplay/level/TrapRotate.h"
#include "game/gameplay/level/TrapScale.h"
#include "game/gameplay/level/TriggerCoin.h"
#include "game/state/GameStateManager.h"

namespace game {

namespace {

constexpr float kScanEvery = 1.0f;  // real seconds between looks at the stage
constexpr float kCandidateStep = 0.25f;
constexpr float kTimeStep = 0.05f;   // seconds between looks at a trap's timeline
constexpr float kClearance = 0.3f;   // kept between the crowd's edge and a kill zone
constexpr float kWaitWithin = 0.6f;  // seconds from a closed trap at which the crowd stops
constexpr float kLoseSweep = 3.0f;   // seconds of a trap's cycle a losing crowd looks at
// Mixed into the game's seed for the bot's own stream, so it does not draw the game's numbers.
constexpr std::uint32_t kHandSeedSalt = 0x9e3779b9u;

float Want(AutoPilot::Sight::Kind k, bool boosted, BotGoal goal) {
    using K = AutoPilot::Sight::Kind;
    if (goal == BotGoal::Lose) {
        // Recruits and boosts would save the crowd; walls only stop it.
        switch (k) {
            case K::Ally:
                return -3.0f;
            case K::SpeedBoost:
                return -4.0f;
            case K::OtherBoost:
                return -2.0f;
            case K::BoostWall:
                return -12.0f;
            case K::Trap:
                return 6.0f;
            default:
                return 0.0f;
        }
    }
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

glm::mat4 LocalMatrix(const glm::vec3& p, const glm::quat& r, const glm::vec3& s) {
    return glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(r) * glm::scale(glm::mat4(1.0f), s);
}

// The hazard's mover, if one of the trap's movers moves the zone or a part above it.
template <class Mover>
bool Adopt(AutoPilot::Hazard& h, Mover* mover, engine::Transform* moved) {
    if (!mover || !moved || !h.zone || !h.zone->transform()->IsChildOf(moved)) return false;
    // The nearest moved part wins: it is the one whose motion the zone follows most closely.
    if (engine::Transform* had = h.moved.get(); had && had != moved && had->IsChildOf(moved)) return false;
    engine::Handle<Mover> m(mover);
    h.moved = engine::Handle<engine::Transform>(moved);
    h.poseIn = [m](float s) { return m ? m->PoseIn(s) : TrapPose{}; };
    h.armed = nullptr;
    h.swung = nullptr;
    return true;
}

}  // namespace

const char* ToString(BotGoal goal) { return goal == BotGoal::Lose ? "lose" : "win"; }

std::optional<BotGoal> ParseBotGoal(std::string_view text) {
    if (text == "win") return BotGoal::Win;
    if (text == "lose") return BotGoal::Lose;
    return std::nullopt;
}

AutoPilot::AutoPilot() = default;
AutoPilot::~AutoPilot() = default;

AutoPilot* AutoPilot::Install(BotGoal goal) {
    engine::GameObject* g = engine::GameObject::Create("AutoPilot");
    AutoPilot* bot = g->AddComponent<AutoPilot>();
    bot->goal = goal;
    engine::Log::Info(std::string("[AutoPilot] playing to ") + ToString(goal));
    return bot;
}

void AutoPilot::Awake() {
    instance = this;
    rng_.Seed(engine::Random::seed() ^ kHandSeedSalt);
    for (const BotStrategyFactory& make : BotStrategies())
        if (make)
            if (std::unique_ptr<BotStrategy> s = make())
                strategies_.insert(strategies_.begin(), std::move(s));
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
    Choose(GameStateManager::CurrentState(), GameStateManager::stateChangedData);
}

void AutoPilot::OnDisable() {
    GameStateManager::OnStateChanged.Remove(engine::Bind<&AutoPilot::OnGameStateChanged>(this));
    if (current_) current_->End(*this);
    current_ = nullptr;
    Release();
}

void AutoPilot::OnGameStateChanged(GameState current, GameState, const StateData& data) {
    stateSince_ = engine::Time::unscaledTime();
    DrawHand();
    // The run is over the moment the state leaves play: the finger comes up.
    if (current != GameState::Play && current != GameState::Pause) Release();
    if (current == GameState::Play) scannedScenes_ = -1;  // a fresh stage: look again
    if (current == GameState::LoadGame) spent_.clear();
    Choose(current, data);
}

void AutoPilot::Choose(GameState state, const StateData& data) {
    BotStrategy* next = nullptr;
    for (const auto& s : strategies_)
        if (s->Plays(state, data)) {
            next = s.get();
            break;
        }
    if (next == current_) return;
    if (current_) current_->End(*this);
    current_ = next;
    if (current_) current_->Begin(*this);
}

void AutoPilot::Update() {
    if (current_) current_->Frame(*this);
}

float AutoPilot::onScreen() const { return engine::Time::unscaledTime() - stateSince_; }
float AutoPilot::sinceTap() const { return engine::Time::unscaledTime() - lastTap_; }

bool AutoPilot::TapIfReady(engine::Button* button) {
    if (!button || !button->gameObject()->activeInHierarchy() || !button->interactable()) return false;
    engine::RectTransform* rect = engine::RectTransform::Of(button->gameObject());
    if (!rect) return false;
    const engine::Rect r = rect->screenRect();
    engine::SyntheticInput::Tap(glm::vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f));
    lastTap_ = engine::Time::unscaledTime();
    return true;
}

void AutoPilot::Hold() {
    if (holding_) return;
    finger_ = glm::vec2(static_cast<float>(engine::Screen::width()) * 0.5f,
                        static_cast<float>(engine::Screen::height()) * fingerHeight);
    engine::SyntheticInput::Press(finger_);
    holding_ = true;
}

void AutoPilot::DragBy(float pixels) {
    if (!holding_) return;
    const float width = static_cast<float>(engine::Screen::width());
    finger_.x = std::clamp(finger_.x + pixels, 2.0f, width - 2.0f);
    engine::SyntheticInput::MoveTo(finger_);
}

void AutoPilot::Release() {
    if (!holding_) return;
    engine::SyntheticInput::Release(finger_);
    holding_ = false;
}

void AutoPilot::ScanIfDue() {
    if (scannedScenes_ != engine::SceneManager::sceneCount() || engine::Time::unscaledTime() >= nextScan_)
        Scan();
}

void AutoPilot::Scan() {
    sights_.clear();
    hazards_.clear();
    groups_.clear();
    const int scenes = engine::SceneManager::sceneCount();
    scannedScenes_ = scenes;
    nextScan_ = engine::Time::unscaledTime() + kScanEvery;
    auto add = [this](engine::GameObject* g, Sight::Kind kind, float halfWidth) {
        sights_.push_back(Sight{engine::Handle<engine::GameObject>(g), kind, halfWidth});
    };
    std::vector<TrapMove*> slides;
    std::vector<TrapScale*> pulses;
    std::vector<TrapDoRotate*> swings;
    std::vector<TrapJump*> hops;
    std::vector<TrapRotate*> spins;
    std::vector<EnemyController*> enemies;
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
            for (auto* c : root->GetComponentsInChildren<TrapMove>()) slides.push_back(c);
            for (auto* c : root->GetComponentsInChildren<TrapScale>()) pulses.push_back(c);
            for (auto* c : root->GetComponentsInChildren<TrapDoRotate>()) swings.push_back(c);
            for (auto* c : root->GetComponentsInChildren<TrapJump>()) hops.push_back(c);
            for (auto* c : root->GetComponentsInChildren<TrapRotate>()) spins.push_back(c);
            for (auto* c : root->GetComponentsInChildren<EnemyController>()) enemies.push_back(c);
        }
    }
    // Whatever the stage tags as a trap and is not a breakable wall (already seen above), with
    // the mover that carries it, if any.
    for (engine::GameObject* g : engine::GameObject::FindGameObjectsWithTag("Trap")) {
        if (g->GetComponentInChildren<DisbleOnTriggerBoost>(true)) continue;
        add(g, Sight::Kind::Trap, HalfWidthOf(g, 1.0f));
        Hazard h;
        h.zone = engine::Handle<engine::GameObject>(g);
        h.box = engine::Handle<engine::BoxCollider>(g->GetComponentInChildren<engine::BoxCollider>(true));
        h.halfWidth = HalfWidthOf(g, 1.0f);
        for (TrapMove* m : slides) Adopt(h, m, m->tfMove.get());
        for (TrapScale* m : pulses) Adopt(h, m, m->tfScale.get());
        for (TrapJump* m : hops) Adopt(h, m, m->tfObject.get());
        for (TrapRotate* m : spins) Adopt(h, m, m->tfRotate.get());
        for (TrapDoRotate* m : swings)
            if (Adopt(h, m, m->tfObject.get())) {
                engine::Handle<TrapDoRotate> r(m);
                h.armed = [r] { return r && r->armed(); };
                h.swung = [r] { return r ? r->SwungPose() : TrapPose{}; };
            }
        hazards_.push_back(std::move(h));
    }
    // Enemies by the group they stand in; one standing alone is a group of one.
    std::vector<std::pair<engine::GameObject*, EnemyGroup>> byGroup;
    for (EnemyController* e : enemies) {
        engine::GameObject* key = e->gameObject();
        if (auto* marker = e->GetComponentInParent<GroupEnermyAttack>(true)) key = marker->gameObject();
        auto it = std::find_if(byGroup.begin(), byGroup.end(), [&](const auto& p) { return p.first == key; });
        if (it == byGroup.end()) {
            byGroup.push_back({key, EnemyGroup{}});
            it = byGroup.end() - 1;
        }
        it->second.members.push_back(engine::Handle<engine::GameObject>(e->gameObject()));
        if (auto* chase = e->GetComponentInChildren<ChaseTrigger>(true))
            if (auto* sphere = chase->gameObject()->GetComponent<engine::SphereCollider>()) {
                const glm::vec3 s = glm::abs(sphere->transform()->lossyScale());
                it->second.reach = sphere->radius * std::max({s.x, s.y, s.z});
            }
    }
    for (auto& [key, group] : byGroup) groups_.push_back(std::move(group));
}

std::optional<AutoPilot::Span> AutoPilot::SpanIn(const Hazard& h, float seconds) {
    engine::GameObject* zone = h.zone.get();
    if (!zone || !zone->activeInHierarchy()) return std::nullopt;
    glm::mat4 world = zone->transform()->localToWorldMatrix();
    Span span;
    engine::Transform* moved = h.moved.get();
    if (moved && h.poseIn) {
        const TrapPose pose = h.poseIn(seconds);
        span.harmful = pose.harmful;
        // The zone keeps its place on the moved part; the part takes its pose of then.
        const glm::mat4 parent = moved->parent() ? moved->parent()->localToWorldMatrix() : glm::mat4(1.0f);
        const glm::mat4 then = parent * LocalMatrix(pose.localPosition, pose.localRotation, pose.localScale);
        world = then * glm::inverse(moved->localToWorldMatrix()) * world;
    }
    engine::BoxCollider* box = h.box.get();
    if (box && !box->enabled() && !(moved && h.poseIn)) span.harmful = false;
    const glm::vec3 centre = box ? box->center : glm::vec3(0.0f);
    const glm::vec3 half = box ? box->size * 0.5f : glm::vec3(h.halfWidth, 0.5f, 0.5f);
    span.minX = span.minZ = 1e30f;
    span.maxX = span.maxZ = -1e30f;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner = centre + glm::vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                                    (i & 4) ? half.z : -half.z);
        const glm::vec3 p = glm::vec3(world * glm::vec4(corner, 1.0f));
        span.minX = std::min(span.minX, p.x);
        span.maxX = std::max(span.maxX, p.x);
        span.minZ = std::min(span.minZ, p.z);
        span.maxZ = std::max(span.maxZ, p.z);
    }
    return span;
}

bool AutoPilot::IsSpent(const Hazard& h) const {
    engine::GameObject* zone = h.zone.get();
    return zone && std::find(spent_.begin(), spent_.end(), zone->GetInstanceID()) != spent_.end();
}

void AutoPilot::Spend(std::uint64_t zoneId) {
    if (std::find(spent_.begin(), spent_.end(), zoneId) == spent_.end()) spent_.push_back(zoneId);
}

std::optional<AutoPilot::Crowd> AutoPilot::ReadCrowd() {
    AlliesManager* manager = AlliesManager::instance.get();
    engine::Transform* container = manager ? manager->agentsContainer.get() : nullptr;
    if (!container) return std::nullopt;
    Crowd c;
    const glm::vec3 at = container->position();
    c.x = at.x;
    c.z = at.z;
    c.minX = manager->minDragX;
    c.maxX = manager->maxDragX;
    c.speed = manager->speed;
    for (const auto& h : manager->allies)
        if (AllyController* a = h.get()) {
            const glm::vec3 p = a->transform()->position();
            c.halfWidth = std::max(c.halfWidth, std::abs(p.x - at.x));
            c.front = std::max(c.front, p.z - at.z);
            c.back = std::max(c.back, at.z - p.z);
            ++c.size;
        }
    BuffManager* buffs = BuffManager::Instace.get();
    c.boosted = buffs && buffs->IsActive(EventID::OnBoostSpeed);
    return c;
}

float AutoPilot::ChooseTargetX(float crowdX, float crowdZ, float minX, float maxX, bool boosted,
                               float crowdHalfWidth) const {
    // A crowd that stands: every trap is taken where it is now.
    Crowd c;
    c.x = crowdX;
    c.z = crowdZ;
    c.minX = minX;
    c.maxX = maxX;
    c.boosted = boosted;
    c.halfWidth = crowdHalfWidth;
    c.speed = 0.0f;
    c.size = 1000;  // no group outnumbers it
    return PlanRoad(c).targetX;
}

AutoPilot::Plan AutoPilot::PlanRoad(const Crowd& crowd) const {
    float minX = crowd.minX, maxX = crowd.maxX;
    if (maxX < minX) std::swap(minX, maxX);
    const bool lose = goal == BotGoal::Lose;
    const float sigma = 0.8f + 0.5f * crowd.halfWidth;  // a wide crowd sweeps up more
    auto nearness = [&](float dz) { return 1.0f / (1.0f + std::max(dz, 0.0f) / 8.0f); };

    // Each trap ahead, across the moments the crowd will pass it: the stretches of road its kill
    // zone covers meanwhile, and how soon the crowd's front gets there.
    struct Pass {
        std::vector<std::pair<float, float>> covered;
        float near = 1.0f;
        float soon = 1e9f;    // seconds until the crowd's front reaches the zone (<0: inside)
        float aimX = 0.0f;    // the middle of what it covers, for a crowd that wants to be hit
        bool moves = false;   // it has a mover: waiting changes where it is
        bool inside = false;  // the crowd's centre stands in the zone's stretch of road
        std::uint64_t id = 0;
    };
    std::vector<Pass> passes;
    for (const Hazard& h : hazards_) {
        if (crowd.boosted && !lose) break;  // the boosted crowd runs through kill zones
        const std::optional<Span> now = SpanIn(h, 0.0f);
        if (!now) continue;
        const float ahead = now->minZ - (crowd.z + crowd.front);
        const float behind = now->maxZ - (crowd.z - crowd.back);
        if (behind < -kClearance || ahead > lookAhead) continue;
        if (lose && IsSpent(h)) continue;
        Pass pass;
        pass.near = nearness(ahead);
        pass.moves = h.moved && h.poseIn;
        pass.inside = crowd.z >= now->minZ - 0.5f && crowd.z <= now->maxZ + 0.5f;
        pass.id = h.zone->GetInstanceID();
        float from = 0.0f, to = 0.0f;
        if (lose) {
            // Where it goes over one cycle or so: the crowd means to be there when it comes.
            to = pass.moves ? kLoseSweep : 0.0f;
            pass.soon = crowd.speed > 0.0f ? ahead / crowd.speed : (ahead > 0.0f ? 1e9f : -1.0f);
        } else if (crowd.speed > 0.0f) {
            pass.soon = ahead / crowd.speed;
            from = std::max(0.0f, (ahead - kClearance) / crowd.speed);
            to = std::max(from, (behind + kClearance) / crowd.speed);
        } else {
            pass.soon = ahead > 0.0f ? 1e9f : -1.0f;
        }
        float lo = 1e30f, hi = -1e30f;
        auto cover = [&](const Span& s) {
            if (!s.harmful) return;
            pass.covered.push_back({s.minX, s.maxX});
            lo = std::min(lo, s.minX);
            hi = std::max(hi, s.maxX);
        };
        for (float t = from;; t += kTimeStep) {
            if (const std::optional<Span> s = SpanIn(h, std::min(t, to))) cover(*s);
            if (t >= to) break;
        }
        // A plate's trap comes down when its plate is pressed: where it lands is covered too.
        if (h.armed && h.armed() && h.swung && h.moved) {
            Hazard landed = h;
            const TrapPose swung = h.swung();
            landed.poseIn = [swung](float) { return swung; };
            if (const std::optional<Span> s = SpanIn(landed, 0.0f)) cover(*s);
        }
        if (pass.covered.empty()) continue;
        pass.aimX = 0.5f * (lo + hi);
        passes.push_back(std::move(pass));
    }

    auto hits = [&](const Pass& p, float x, float* clearOut) {
        float clear = 1e30f;
        for (const auto& [a, b] : p.covered) {
            const float gap = x < a ? a - x : x > b ? x - b : 0.0f;
            clear = std::min(clear, gap - (crowd.halfWidth + kClearance));
        }
        if (clearOut) *clearOut = clear;
        return clear <= 0.0f;
    };

    // Each enemy group ahead: where its living members stand, and whether the crowd takes it on.
    struct Judged {
        float centreX = 0.0f, minX = 0.0f, maxX = 0.0f, near = 1.0f, reach = 4.0f;
        bool take = false;
    };
    std::vector<Judged> judged;
    for (const EnemyGroup& group : groups_) {
        int alive = 0;
        float sumX = 0.0f, lo = 1e30f, hi = -1e30f, nearZ = 1e30f;
        for (const auto& m : group.members) {
            engine::GameObject* g = m.get();
            if (!g || !g->activeInHierarchy()) continue;
            auto* e = g->GetComponent<EnemyController>();
            if (!e || e->isDead()) continue;
            const glm::vec3 p = g->transform()->position();
            ++alive;
            sumX += p.x;
            lo = std::min(lo, p.x);
            hi = std::max(hi, p.x);
            nearZ = std::min(nearZ, p.z);
        }
        if (alive == 0) continue;
        const float dz = nearZ - crowd.z;
        if (dz < -2.0f || dz > lookAhead) continue;
        judged.push_back({sumX / static_cast<float>(alive), lo, hi, nearness(dz), group.reach,
                          lose || !TooMany(alive, crowd.size)});
    }

    Plan plan;
    plan.targetX = std::clamp(crowd.x, minX, maxX);
    float bestScore = -1e30f;
    bool bestHits = false;
    for (float x = minX; x <= maxX + 1e-4f; x += kCandidateStep) {
        float score = -0.05f * std::abs(x - crowd.x);  // no zig-zag for nothing
        for (const Sight& s : sights_) {
            if (s.kind == Sight::Kind::Trap) continue;  // traps are judged by their passes below
            engine::GameObject* g = s.object.get();
            if (!g || !g->activeInHierarchy()) continue;
            const glm::vec3 p = g->transform()->position();
            const float dz = p.z - crowd.z;
            if (dz < -1.0f || dz > lookAhead) continue;
            const float w = Want(s.kind, crowd.boosted, goal);
            const float gap = std::abs(x - p.x);
            if (w >= 0.0f) {
                // Aimed at the middle: the crowd's edge is thin, its middle sweeps up everything.
                score += w * nearness(dz) * std::exp(-(gap * gap) / (2.0f * sigma * sigma));
            } else {
                // Anything of the crowd inside the object's reach is a hit; a margin fades out.
                const float clear = gap - (s.halfWidth + crowd.halfWidth + kClearance);
                score += w * nearness(dz) *
                         (clear <= 0.0f ? 1.0f : std::exp(-(clear * clear) / (2.0f * 0.5f * 0.5f)));
            }
        }
        bool anyHit = false;
        for (const Pass& p : passes) {
            const float w = Want(Sight::Kind::Trap, crowd.boosted, goal);
            if (lose) {
                const float gap = std::abs(x - p.aimX);
                score += w * p.near * std::exp(-(gap * gap) / (2.0f * sigma * sigma));
                continue;
            }
            float clear = 0.0f;
            const bool hit = hits(p, x, &clear);
            if (hit && p.moves && p.soon < kWaitWithin) anyHit = true;
            score += w * p.near * (hit ? 1.0f : std::exp(-(clear * clear) / (2.0f * 0.5f * 0.5f)));
        }
        for (const Judged& g : judged) {
            if (g.take) {
                // A group it outnumbers: into its middle, so every enemy finds an opponent.
                const float gap = std::abs(x - g.centreX);
                score += (lose ? 5.0f : 2.5f) * g.near * std::exp(-(gap * gap) / (2.0f * sigma * sigma));
            } else {
                // Too many: keep out of every chase zone's reach.
                const float gap = x < g.minX ? g.minX - x : x > g.maxX ? x - g.maxX : 0.0f;
                const float clear = gap - (g.reach + crowd.halfWidth);
                score += -10.0f * g.near *
                         (clear <= 0.0f ? 1.0f : std::exp(-(clear * clear) / (2.0f * 0.7f * 0.7f)));
            }
        }
        if (score > bestScore) {
            bestScore = score;
            plan.targetX = x;
            bestHits = anyHit;
        }
    }
    // No way past a trap the crowd is about to reach: stand until its part has moved on.
    if (bestHits && !lose) {
        for (const Pass& p : passes)
            if (p.moves && p.soon >= 0.0f && p.soon < kWaitWithin && hits(p, plan.targetX, nullptr))
                plan.wait = true;
    }
    // Playing to lose: stand in a moving trap's path and let it come.
    if (lose) {
        for (const Pass& p : passes)
            if (p.moves && p.inside && hits(p, crowd.x, nullptr)) {
                plan.wait = true;
                plan.parkedAt = p.id;
            }
    }
    return plan;
}

}  // namespace game
