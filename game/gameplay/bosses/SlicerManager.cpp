/*
 * Follows one swipe at a time through press, drag and release, keeping its corners in `points`.
 * The press stores the first corner, and a drag farther than `d` from it stores the second without
 * posting anything. Later drags are measured from the last corner and, when long or sharp enough,
 * add a corner and post the stretch between the two. The size of `points` therefore tells which
 * stage the swipe is in, and the release empties it.
 */
#include "game/gameplay/bosses/SlicerManager.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/core/Transform.h"
#include "game/gameplay/bosses/SliceData.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/TouchPanelEventScript.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(SlicerManager, field("touchCamera", &SlicerManager::touchCamera),
                 field("touchPoint", &SlicerManager::touchPoint), field("trail", &SlicerManager::trail),
                 field("z", &SlicerManager::z), field("d", &SlicerManager::d));

namespace {

// Drops depth, so that lengths and turns are judged in the x-y plane only.
glm::vec3 Flat(glm::vec3 v) { return glm::vec3(v.x, v.y, 0.0f); }

// Degrees between two directions; 0 when either is too short to have one.
float AngleBetween(glm::vec3 a, glm::vec3 b) {
    const float lengths = glm::dot(a, a) * glm::dot(b, b);
    // Tests the product of the squared lengths, which also keeps the division below away from
    // zero.
    if (lengths < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1 for parallel directions, and acos would then give
    // NaN.
    const float cosine = std::clamp(glm::dot(a, b) / std::sqrt(lengths), -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}

}  // namespace

glm::vec3 SlicerManager::WorldPoint(glm::vec3 screen) const {
    const engine::Camera* camera = touchCamera.get();
    if (!camera) camera = engine::Camera::main();
    // With no camera at all the screen coordinates pass through unscaled, with `z` as depth.
    if (!camera) return glm::vec3(screen.x, screen.y, z);
    return camera->ScreenToWorldPoint(glm::vec3(screen.x, screen.y, z));
}

void SlicerManager::OnEnable() {
    TouchPanelEventScript::OnPointerDownHandle.Add(engine::Bind<&SlicerManager::OnPointerDown>(this));
    TouchPanelEventScript::OnDragHandle.Add(engine::Bind<&SlicerManager::OnDrag>(this));
    TouchPanelEventScript::OnDragEndHandle.Add(engine::Bind<&SlicerManager::OnDragEnd>(this));
    points.clear();
    if (engine::TrailRenderer* t = trail.get()) trailTime = t->time;
}

void SlicerManager::OnDisable() {
    TouchPanelEventScript::OnPointerDownHandle.Remove(engine::Bind<&SlicerManager::OnPointerDown>(this));
    TouchPanelEventScript::OnDragHandle.Remove(engine::Bind<&SlicerManager::OnDrag>(this));
    TouchPanelEventScript::OnDragEndHandle.Remove(engine::Bind<&SlicerManager::OnDragEnd>(this));
}

void SlicerManager::OnPointerDown(glm::vec3 screen) {
    // The reset comes before the state check so that a press outside Finishing also drops the old
    // swipe.
    points.clear();
    ClearTrail();
    ShowTrail(false);
    if (GameStateManager::CurrentState() != GameState::Finishing) return;
    const glm::vec3 p = WorldPoint(screen);
    if (engine::Transform* t = touchPoint.get()) t->position(p);
    points.push_back(p);
}

void SlicerManager::OnDrag(glm::vec3 screen) {
    if (GameStateManager::CurrentState() != GameState::Finishing) return;
    const glm::vec3 p = WorldPoint(screen);
    if (engine::Transform* t = touchPoint.get()) t->position(p);

    if (points.size() == 1) {
        // This first stretch only sets a direction for later turns to be measured against.
        if (glm::distance(p, points.front()) > d) points.push_back(p);
        ShowTrail(true);
        // OnDragEnd sets the time to 0, so it has to be restored when the next swipe starts.
        if (engine::TrailRenderer* t = trail.get()) t->time = trailTime;
        return;
    }
    if (points.empty()) {
        // A swipe that began before the finish: nothing to draw until the next press.
        ClearTrail();
        ShowTrail(false);
        return;
    }
    const glm::vec3 last = points.back();
    const glm::vec3 step = Flat(p - last);
    if (glm::length(step) <= kMinStep) return;
    const glm::vec3 previous = Flat(last - points[points.size() - 2]);
    // With corners (0,0) and (2,0), a finger at (5,0.2) turns about 4 degrees over 3 units and
    // adds nothing; (4,1) turns about 27 degrees and (7.5,0) goes 5.5 units, so either one ends
    // the stretch.
    if (glm::length(step) > kSegmentLength || AngleBetween(step, previous) > kTurnDegrees) {
        points.push_back(p);
        PostEvent(EventID::OnSlideDetected, SliceData{last, p});
    }
}

void SlicerManager::OnDragEnd(glm::vec3) {
    points.clear();
    ClearTrail();
    if (engine::TrailRenderer* t = trail.get()) t->time = 0.0f;
    ShowTrail(false);
}

void SlicerManager::ShowTrail(bool shown) {
    if (engine::TrailRenderer* t = trail.get(); t && t->enabled() != shown) t->enabled(shown);
}

void SlicerManager::ClearTrail() {
    if (engine::TrailRenderer* t = trail.get()) t->Clear();
}

}  // namespace game
