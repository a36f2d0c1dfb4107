#include "game/gameplay/bosses/BladeModeScript.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/bosses/SliceData.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageHP.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(BladeModeScript, field("totalSwipte", &BladeModeScript::totalSwipte),
                 field("sliceForce", &BladeModeScript::sliceForce),
                 field("sliceDelay", &BladeModeScript::sliceDelay),
                 field("cutObject", &BladeModeScript::cutObject),
                 field("cutPlane", &BladeModeScript::cutPlane),
                 field("crossMaterial", &BladeModeScript::crossMaterial),
                 field("layerMask", &BladeModeScript::layerMask));

void BladeModeScript::OnEnable() {
    RegisterListener(EventID::OnSlideDetected, engine::Bind<&BladeModeScript::HandleSlideDetected>(this));
    RegisterListener(EventID::OnAutoWin, engine::Bind<&BladeModeScript::HandleAutoWin>(this));
}

void BladeModeScript::OnDisable() {
    RemoveListener(EventID::OnSlideDetected, engine::Bind<&BladeModeScript::HandleSlideDetected>(this));
    RemoveListener(EventID::OnAutoWin, engine::Bind<&BladeModeScript::HandleAutoWin>(this));
}

namespace {

// The shortest turn that takes the unit vector `from` onto the unit vector `to`. A half turn is
// made about z, so a swipe straight back across the screen stays a turn in the screen's plane.
glm::quat FromTo(const glm::vec3& from, const glm::vec3& to) {
    const float d = glm::dot(from, to);
    if (d > 1.0f - 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (d < -1.0f + 1e-6f) {
        glm::vec3 axis = glm::cross(from, glm::vec3(0.0f, 0.0f, 1.0f));
        if (glm::length(axis) < 1e-4f) axis = glm::cross(from, glm::vec3(0.0f, 1.0f, 0.0f));
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    return glm::angleAxis(std::acos(std::clamp(d, -1.0f, 1.0f)), glm::normalize(glm::cross(from, to)));
}

}  // namespace

void BladeModeScript::AimBlade(const glm::vec3& direction) {
    engine::Transform* blade = cutObject.get();
    if (!blade) return;
    const float length = glm::length(direction);
    // Too short to point anywhere: the blade's right axis is taken as a zero vector, no turn.
    blade->rotation(length < 1e-5f ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f)
                                   : FromTo(glm::vec3(1.0f, 0.0f, 0.0f), direction / length));
}

void BladeModeScript::HandleSlideDetected(const EventParam& param) {
    if (GameStateManager::CurrentState() != GameState::Finishing) return;
    const auto& slice = param.As<SliceData>();
    if (engine::Transform* blade = cutObject.get()) blade->position(slice.begin);
    glm::vec3 along = slice.end - slice.begin;
    along.z = 0.0f;  // across the screen, whatever the depth of the two points
    AimBlade(along);
    Slice();
    PostEvent(EventID::OnInActiveUIKillBoss);
    if (countSwipe >= static_cast<float>(totalSwipte)) PostEvent(EventID::OnBossDealth);
}

void BladeModeScript::HandleAutoWin(const EventParam& param) {
    // Only a player who never swiped gets the one cut for show; the manager kills the boss anyway.
    if (countSwipe != 0.0f) return;
    engine::GameObject* at = param.gameObject();
    engine::Transform* blade = cutObject.get();
    if (!at || !blade) return;
    blade->position(at->transform()->position() + glm::vec3(0.0f, 2.5f, 0.0f));
    AimBlade(glm::vec3(1.0f, 1.0f, 1.0f));
    Slice();
}

void BladeModeScript::Slice() {
    engine::Transform* plane = cutPlane.get();
    if (!plane) return;
    const glm::vec3 scale = plane->localScale();
    const std::vector<engine::Collider*> found = engine::Physics::OverlapBox(
        plane->position(), glm::vec3(scale.x, 0.1f, scale.z), plane->rotation(), layerMask);
    if (found.empty()) {
        countSwipe += 0.25f;  // a swipe through thin air still wears the boss down a little
        return;
    }
    const float now = engine::Time::unscaledTime();
    if (now < lastSlice + sliceDelay) return;
    lastSlice = now;
    countSwipe += 1.0f;

    // A body with several colliders is cut once.
    std::vector<engine::Handle<engine::GameObject>> targets;
    for (engine::Collider* c : found) {
        engine::GameObject* g = c ? c->gameObject() : nullptr;
        if (!g) continue;
        if (std::none_of(targets.begin(), targets.end(), [g](const auto& h) { return h.get() == g; }))
            targets.emplace_back(g);
    }
    for (const auto& h : targets) {
        engine::GameObject* target = h.get();
        if (!target || target->destroying()) continue;
        std::optional<engine::SlicedHull> hull = SliceObject(*target, crossMaterial);
        if (!hull) continue;
        if (engine::GameObject* lower = hull->CreateLowerHull(*target, crossMaterial))
            AddHullComponents(*lower);
        if (engine::GameObject* upper = hull->CreateUpperHull(*target, crossMaterial))
            AddHullComponents(*upper);
        engine::Destroy(target);
    }
    PostEvent(EventID::OnUpDateHpBoss, MessageHP{totalSwipte, static_cast<int>(countSwipe)});
}

std::optional<engine::SlicedHull> BladeModeScript::SliceObject(
    engine::GameObject& target, const std::shared_ptr<engine::Material>& crossSectionMaterial) {
    engine::Transform* plane = cutPlane.get();
    if (!plane || !engine::HasSliceableMesh(target)) return std::nullopt;
    return engine::Slice(target, plane->position(), plane->up(), crossSectionMaterial);
}

void BladeModeScript::AddHullComponents(engine::GameObject& half) {
    half.layer(kHullLayer);
    engine::AddHullBody(half);
    auto* body = half.GetComponent<engine::Rigidbody>();
    if (!body) return;
    // A half keeps the whole body's pivot, which lies on the cut. Weighed there it would be thrown
    // straight up; weighed at its own middle the blast from the pivot sends it away from the cut.
    if (auto* hull = half.GetComponent<engine::MeshCollider>(); hull && !hull->vertices().empty()) {
        glm::vec3 middle(0.0f);
        for (const glm::vec3& v : hull->vertices()) middle += v;
        body->centerOfMass(middle / static_cast<float>(hull->vertices().size()));
    }
    body->AddExplosionForce(sliceForce, half.transform()->position(), 20.0f);
}

}  // namespace game
