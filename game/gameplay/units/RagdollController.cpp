/*
 * Switches a body between animated and physical. Waking collects the parts, records their rest
 * pose and leaves the body animated; the death of its own character runs DoRagdoll one way,
 * disabling runs it the other way. All controllers share one list of simulated falls: a new fall
 * joins at the end and may freeze others to keep within the limit. A frozen body is no longer
 * simulated but still counts as down, which is how standing up knows to restore the rest pose.
 */
#include "game/gameplay/units/RagdollController.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Humanoid.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/units/Character.h"

namespace game {

THRONG_COMPONENT(RagdollController, field("force", &RagdollController::force),
                 field("character", &RagdollController::character), field("anim", &RagdollController::anim),
                 field("rigids", &RagdollController::rigids), field("cols", &RagdollController::cols),
                 field("joints", &RagdollController::joints),
                 field("rigidIndexs", &RagdollController::rigidIndexs),
                 field("originPositions", &RagdollController::originPositions));

namespace {
constexpr float kStill = 0.3f;  // metres per second: a part slower than this has come to rest

// The falls now simulated, oldest first.
std::vector<engine::Handle<RagdollController>>& Simulated() {
    // Handles, not pointers: a controller destroyed while listed leaves an empty entry, which
    // Prune drops.
    static std::vector<engine::Handle<RagdollController>> list;
    return list;
}

void Prune() {
    auto& list = Simulated();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const engine::Handle<RagdollController>& h) { return !h.get(); }),
               list.end());
}
}  // namespace

int RagdollController::SimulatedCount() {
    Prune();
    return static_cast<int>(Simulated().size());
}

void RagdollController::Awake() {
    if (!character) character = GetComponentInParent<Character>(true);
    if (!anim) anim = GetComponentInChildren<engine::Animator>(true);
    // Parts first: rest_ gets one entry for each rigid, an empty handle included, so both lists
    // share their indices.
    FindParts();
    rest_.clear();
    for (const auto& h : rigids) {
        engine::Rigidbody* rb = h.get();
        rest_.push_back(rb ? Rest{rb->transform()->localPosition(), rb->transform()->localRotation()}
                           : Rest{});
    }
    DoRagdoll(false);
}

void RagdollController::FindParts() {
    // One filled list is enough to skip the search; the other two then stay as content left them.
    if (!rigids.empty() || !cols.empty() || !joints.empty()) return;  // content named them
    engine::Humanoid* body = GetComponentInChildren<engine::Humanoid>(true);
    if (!body) return;
    for (int i = 0; i < engine::kHumanoidPartCount; ++i) {
        engine::Transform* part = body->part(static_cast<engine::HumanoidPart>(i));
        if (!part) continue;
        if (auto* rb = part->GetComponent<engine::Rigidbody>()) rigids.emplace_back(rb);
        if (auto* c = part->GetComponent<engine::Collider>()) cols.emplace_back(c);
        if (auto* j = part->GetComponent<engine::CharacterJoint>()) joints.emplace_back(j);
    }
}

void RagdollController::OnEnable() {
    // Late: the body falls after every other listener of the same death has had its say.
    RegisterListener(EventID::OnDeath, engine::Bind<&RagdollController::HandleDeath>(this),
                     DispatcherType::Late);
}

void RagdollController::OnDisable() {
    DoRagdoll(false);
    RemoveListener(EventID::OnDeath, engine::Bind<&RagdollController::HandleDeath>(this));
}

void RagdollController::HandleDeath(const EventParam& param) {
    const auto& msg = param.As<MessageAttack>();
    Character* owner = character.get();
    if (!owner || !(msg.victim == owner->gameObject())) return;
    engine::Transform* t = owner->transform();
    glm::vec3 p = t->position();
    // Set, not added: a character dying at height 3 also falls from 0.5.
    p.y = 0.5f;
    t->position(p);
    DoRagdoll(true, -t->forward(), true);
}

void RagdollController::DoRagdoll(bool active, const glm::vec3& forward, bool exploision) {
    // Read before down_ is overwritten below; the rest pose is put back only on a body that was
    // down.
    const bool wasDown = down_;
    // Standing, the parts are not in the physics at all (bodies and joints off): a crowd of
    // thousands costs the step nothing for them. They enter before any of them is touched
    // below, so each collider finds its own part's body.
    if (active) SetPartsInWorld(true);
    for (const auto& h : cols)
        if (engine::Collider* c = h.get()) c->enabled(active);
    for (const auto& h : joints)
        if (engine::CharacterJoint* j = h.get()) j->enableCollision = active;
    if (engine::Animator* a = anim.get()) a->enabled(!active);

    // The maximum with 1 keeps the range from being empty when the list is; k is then -1 and no
    // part is thrown. With 0, 5, 8 a pick of 1 throws part 5.
    const int pick = engine::Random::Range(0, std::max(static_cast<int>(rigidIndexs.size()), 1));
    const int k = rigidIndexs.empty() ? -1 : rigidIndexs[static_cast<std::size_t>(pick)];
    const float r1 = engine::Random::value();
    const float r2 = engine::Random::value();
    // With force 150, both draws 0.5 and exploision set, a is 1.5 and b is 1.25: 225 along forward
    // and 187.5 up.
    const float a = 1.0f + r1;
    const float b = (exploision ? 1.0f : 0.25f) + r2 * 0.5f;
    const glm::vec3 throwBy = forward * a * force + glm::vec3(0.0f, 1.0f, 0.0f) * b * force;

    for (std::size_t i = 0; i < rigids.size(); ++i) {
        engine::Rigidbody* rb = rigids[i].get();
        if (!rb) continue;
        // Order matters: the speed is cleared before the throw, or the throw would be lost, and
        // the part is made dynamic first because a kinematic body ignores forces.
        rb->velocity(glm::vec3(0.0f));
        rb->isKinematic = !active;
        rb->interpolation = engine::RigidbodyInterpolation::Interpolate;
        if (active && static_cast<int>(i) == k) rb->AddForce(throwBy, engine::ForceMode::VelocityChange);
    }

    // Set before Enlist, which picks this very body when the maximum is 0; Freeze does nothing on
    // one not marked simulated.
    simulated_ = active;
    down_ = active;
    if (active) {
        Enlist();
    } else {
        SetPartsInWorld(false);
        Delist();
        // Stood up again: the parts the animator does not move go back to the body's rest.
        if (wasDown)
            for (std::size_t i = 0; i < rigids.size() && i < rest_.size(); ++i)
                if (engine::Rigidbody* rb = rigids[i].get()) {
                    rb->transform()->localPosition(rest_[i].position);
                    rb->transform()->localRotation(rest_[i].rotation);
                }
    }
}

// down_ stays true and the animator stays off, so a later DoRagdoll(false) still restores the rest
// pose.
void RagdollController::Freeze() {
    if (!simulated_) return;
    for (const auto& h : cols)
        if (engine::Collider* c = h.get()) c->enabled(false);
    for (const auto& h : rigids)
        if (engine::Rigidbody* rb = h.get()) {
            rb->velocity(glm::vec3(0.0f));
            rb->isKinematic = true;
        }
    SetPartsInWorld(false);  // the pose stays where the fall left it
    simulated_ = false;
    Delist();
}

void RagdollController::SetPartsInWorld(bool in) {
    for (const auto& h : rigids)
        if (engine::Rigidbody* rb = h.get()) rb->enabled(in);
    for (const auto& h : joints)
        if (engine::CharacterJoint* j = h.get()) j->enabled(in);
}

bool RagdollController::LiesStill() const {
    for (const auto& h : rigids)
        if (const engine::Rigidbody* rb = h.get(); rb && glm::length(rb->velocity()) > kStill) return false;
    return true;
}

void RagdollController::Enlist() {
    Prune();
    auto& list = Simulated();
    // Falling again moves a body to the newest end instead of listing it twice.
    list.erase(std::remove(list.begin(), list.end(), engine::Handle<RagdollController>(this)), list.end());
    list.emplace_back(this);
    // With a maximum of 32 the 33rd fall stops one body; a lowered maximum can stop several. A
    // negative one counts as 0, so the loop ends on an empty list before end() - 1 is taken.
    while (static_cast<int>(list.size()) > std::max(maxSimulated, 0)) {
        // A body already lying still goes first (it looks the same frozen); else the oldest,
        // wherever it is.
        auto stop = std::find_if(
            list.begin(), list.end() - 1,
            [](const engine::Handle<RagdollController>& h) { return h.get() && h->LiesStill(); });
        if (stop == list.end() - 1) stop = list.begin();
        // Copied and erased before Freeze, because erase invalidates the iterator and Freeze
        // changes the same list through Delist.
        engine::Handle<RagdollController> chosen = *stop;
        list.erase(stop);
        if (RagdollController* r = chosen.get()) r->Freeze();
    }
}

void RagdollController::Delist() {
    auto& list = Simulated();
    list.erase(std::remove(list.begin(), list.end(), engine::Handle<RagdollController>(this)), list.end());
}

}  // namespace game
