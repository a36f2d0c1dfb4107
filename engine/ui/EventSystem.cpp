/*
 * Turns each pointer's state into handler calls, keeping one record per pressed pointer in
 * presses_ from the frame it goes down until it is released or lost. Process drives it: Press
 * picks the targets by raycast, Move decides when the press becomes a drag, and Release closes the
 * drag, the press and the click in that order. The targets chosen in Press are reused for the rest
 * of the press, so later movement over other objects does not redirect the drag.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalker.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

std::vector<Graphic*> EventSystem::RaycastAll(glm::vec2 screen) const {
    std::vector<Graphic*> hits;  // bottom first while collecting
    for (Canvas* canvas : Canvas::RootCanvases()) {
        CanvasWalker::Walk(*canvas, [&](GameObject& g, RectTransform&, const ElementState& state) {
            if (!state.blocksRaycasts) return;
            if (state.clipped && !state.clipRect.Contains(screen)) return;
            for (Graphic* graphic : g.GetComponents<Graphic>())
                if (graphic->enabled() && graphic->raycastTarget() && graphic->Raycast(screen))
                    hits.push_back(graphic);
        });
    }
    // The walk visits in drawing order, so the last graphic found is the one on top; RaycastTop
    // relies on it coming first.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

GameObject* EventSystem::RaycastTop(glm::vec2 screen) const {
    const auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front()->gameObject();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerState* p = Input::GetPointer(pointerId);
    // The mouse can be asked about without a pointer record, using its last known position; any
    // other unknown id counts as not over the UI.
    const glm::vec2 at = p ? p->position : glm::vec2(Input::mousePosition());
    if (!p && pointerId != Input::kMousePointer) return false;
    return IsPointOverGameObject(at);
}

const PointerEventData* EventSystem::pointerData(int pointerId) const {
    auto it = presses_.find(pointerId);
    // Points into presses_, so it is good only until that press ends.
    return it == presses_.end() ? nullptr : &it->second;
}

void EventSystem::Process() {
    if (!enabled) {
        presses_.clear();
        return;
    }
    for (const PointerState& p : Input::pointers()) {
        if (p.down) {
            PointerEventData d;
            d.pointerId = p.id;
            // Starting from where the pointer went down lets the first delta cover movement within
            // the same frame. Down at (100, 100) and now at (106, 108) gives a delta of (6, 8), a
            // distance of 10, which already starts a drag at the default threshold.
            d.position = d.pressPosition = p.downPosition;
            d.pressTime = p.downTime;
            presses_[p.id] = d;
            Press(presses_[p.id]);
        }
        auto it = presses_.find(p.id);
        if (it == presses_.end()) continue;  // held since before the UI was listening
        PointerEventData& d = it->second;
        d.delta = p.position - d.position;
        d.position = p.position;
        Move(d);
        // Tested after the press and the move, so a tap that goes down and up within one frame
        // still gets its whole sequence.
        if (p.up) {
            Release(d);
            presses_.erase(p.id);
        }
    }
    // Pointers the input layer no longer knows (reset under us) end without events.
    for (auto it = presses_.begin(); it != presses_.end();)
        it = Input::GetPointer(it->first) ? std::next(it) : presses_.erase(it);
}

void EventSystem::Press(PointerEventData& d) {
    GameObject* hit = RaycastTop(d.position);
    d.rawPointerPress = hit;
    d.pointerCurrentRaycast = hit;
    d.eligibleForClick = true;
    d.delta = glm::vec2(0.0f);
    // A press on nothing keeps its record but has no targets, so sliding onto a button later does
    // not press it.
    if (!hit) return;
    GameObject* down = ExecuteEvents::GetEventHandler<IPointerDownHandler>(hit);
    GameObject* click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    // With no down handler the click handler's object holds the press, so it can still receive
    // OnPointerUp.
    d.pointerPress = down ? down : click;
    d.pointerClick = click;
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    if (down)
        ExecuteEvents::Execute<IPointerDownHandler>(down,
                                                    [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void EventSystem::Move(PointerEventData& d) {
    bool began = false;
    if (!d.dragging && glm::distance(d.position, d.pressPosition) >= pixelDragThreshold) {
        d.eligibleForClick = false;  // it went too far to be a click, drag handler or not
        // Without a drag handler dragging stays false and the press keeps its target, which still
        // gets OnPointerUp on release but no click.
        if (GameObject* drag = d.pointerDrag.get()) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            d.dragging = true;
            began = true;
            // A press taken by another object (a button in a scrolled list) lets go now.
            if (GameObject* press = d.pointerPress.get(); press && press != drag) {
                ExecuteEvents::Execute<IPointerUpHandler>(press,
                                                          [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                // Cleared so that Release does not send a second OnPointerUp. When the same object
                // takes both press and drag it is kept, and its OnPointerUp comes after OnEndDrag.
                d.pointerPress.reset();
            }
        }
    }
    // The frame that begins a drag always reaches OnDrag too; after that a still pointer sends
    // nothing.
    if (d.dragging && (began || d.delta != glm::vec2(0.0f)))
        if (GameObject* drag = d.pointerDrag.get())
            ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(PointerEventData& d) {
    GameObject* hit = RaycastTop(d.position);
    d.pointerCurrentRaycast = hit;
    if (d.dragging)
        if (GameObject* drag = d.pointerDrag.get())
            ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    if (GameObject* press = d.pointerPress.get())
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // Compares handler objects, not the graphics hit: going down on a button's icon and up on its
    // label still clicks, as both lead up to the same handler.
    GameObject* clickNow = hit ? ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit) : nullptr;
    if (d.eligibleForClick && clickNow && d.pointerClick.get() == clickNow)
        ExecuteEvents::Execute<IPointerClickHandler>(clickNow,
                                                     [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    d.dragging = false;
}

}  // namespace engine
