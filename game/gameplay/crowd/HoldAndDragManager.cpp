/*
 * Measures a drag against the screen x where it began and offers the result through static
 * getters. OnDragBegin stores the origin, OnDrag turns the distance from it into offsetX and a
 * side, and OnDragEnd clears the hold. Entering Idle, Ready or Play clears it too.
 */
#include "game/gameplay/crowd/HoldAndDragManager.h"

#include <any>

#include "engine/content/Registry.h"
#include "game/gameplay/events/TouchPanelEventScript.h"
#include "game/state/GameStateManager.h"
#include "game/state/InteractType.h"

namespace game {

THRONG_COMPONENT(HoldAndDragManager, field("dragDelta", &HoldAndDragManager::dragDelta));

bool HoldAndDragManager::IsMoving() {
    HoldAndDragManager* m = instance.get();
    return m && m->isMoving;
}

// Without a drag manager nobody steers: no offset, no side.
float HoldAndDragManager::OffsetX() {
    HoldAndDragManager* m = instance.get();
    return m ? m->offsetX : 0.0f;
}

float HoldAndDragManager::Direction() {
    HoldAndDragManager* m = instance.get();
    return m ? m->direction : 0.0f;
}

void HoldAndDragManager::Awake() { instance = this; }

void HoldAndDragManager::OnEnable() {
    TouchPanelEventScript::OnDragBeginHandle.Add(engine::Bind<&HoldAndDragManager::OnDragBegin>(this));
    TouchPanelEventScript::OnDragHandle.Add(engine::Bind<&HoldAndDragManager::OnDrag>(this));
    TouchPanelEventScript::OnDragEndHandle.Add(engine::Bind<&HoldAndDragManager::OnDragEnd>(this));
    GameStateManager::OnStateChanged.Add(engine::Bind<&HoldAndDragManager::OnGameStateChanged>(this));
}

void HoldAndDragManager::OnDisable() {
    TouchPanelEventScript::OnDragBeginHandle.Remove(engine::Bind<&HoldAndDragManager::OnDragBegin>(this));
    TouchPanelEventScript::OnDragHandle.Remove(engine::Bind<&HoldAndDragManager::OnDrag>(this));
    TouchPanelEventScript::OnDragEndHandle.Remove(engine::Bind<&HoldAndDragManager::OnDragEnd>(this));
    GameStateManager::OnStateChanged.Remove(engine::Bind<&HoldAndDragManager::OnGameStateChanged>(this));
}

void HoldAndDragManager::OnDragBegin(glm::vec3 screen) {
    mousePosX = screen.x;
    isMoving = true;
    offsetX = 0.0f;
    // Invoked last, so a listener that reads OffsetX already sees 0 and not the previous drag's
    // value.
    OnBegin.Invoke();
}

void HoldAndDragManager::OnDrag(glm::vec3 screen) {
    isMoving = true;
    // A drag that outlived a reset (the state went back to Play under a held finger) starts
    // its offset from wherever the finger is now.
    if (mousePosX <= kUnsetX) mousePosX = screen.x;
    // With dragDelta at 60, a finger that went from x 300 to 420 gives 2 world units, and one at
    // 270 gives -0.5. dragDelta must not be zero.
    offsetX = (screen.x - mousePosX) / dragDelta;
    // The side is the finger's place relative to the origin, not its latest motion: from 300 to
    // 420 and back to 360 it is still 1. It keeps its last value after the drag ends.
    direction = offsetX >= 0.0f ? 1.0f : -1.0f;
}

void HoldAndDragManager::OnDragEnd(glm::vec3) {
    isMoving = false;
    mousePosX = kUnsetX;
    offsetX = 0.0f;
}

void HoldAndDragManager::OnGameStateChanged(GameState current, GameState, const StateData& data) {
    switch (current) {
        case GameState::Idle:
        case GameState::Ready:
        case GameState::Play:
            isMoving = false;
            offsetX = 0.0f;
            mousePosX = kUnsetX;
            break;
        // The pointer form of any_cast gives null for an empty or different payload instead of
        // throwing, so other kinds of finish leave the hold untouched.
        case GameState::Finishing:
            // The enemy finale takes the crowd out of the player's hands; the origin stays.
            if (const auto* kind = std::any_cast<InteractType>(&data);
                kind && *kind == InteractType::FinishGame) {
                isMoving = false;
                offsetX = 0.0f;
            }
            break;
        default:
            break;
    }
}

}  // namespace game
