/*
 * Hands each pointer event's position to the matching inline method, which raises a static
 * notification; listeners therefore hear every panel without holding a reference to one.
 */
#include "game/gameplay/events/TouchPanelEventScript.h"

#include "engine/ui/PointerEventData.h"

namespace game {

void TouchPanelEventScript::OnPointerDown(engine::PointerEventData& e) { PointerDown(e.position); }
void TouchPanelEventScript::OnBeginDrag(engine::PointerEventData& e) { DragBegin(e.position); }
void TouchPanelEventScript::OnDrag(engine::PointerEventData& e) { Drag(e.position); }
void TouchPanelEventScript::OnEndDrag(engine::PointerEventData& e) { DragEnd(e.position); }

}  // namespace game
