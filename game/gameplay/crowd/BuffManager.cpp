/*
 * Starts buffs from events, advances them and ends them with the game state. OnEnable subscribes
 * one handler to the identifier of each filled slot, Start builds the map in which that handler
 * finds the buff, and LateUpdate moves the active ones on. Entering Ready or Finishing resets the
 * whole table.
 */
#include "game/gameplay/crowd/BuffManager.h"

#include <stdexcept>
#include <string>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(BuffManager, field("buffes", &BuffManager::buffes));

bool BuffManager::IsActive(EventID eventID) const {
    auto it = DicBuffesByEventID.find(eventID);
    return it != DicBuffesByEventID.end() && it->second->active;
}

// Idle buffs are ended too, so listeners also get OnBoostDeactive for a buff that was not running.
void BuffManager::ResetAll() {
    for (BuffData& b : buffes)
        if (!IsEmptySlot(b)) b.Deactive();
}

void BuffManager::DoInit(EventID eventID) {
    if (eventID == EventID::OnBoostSpeed) ResetAll();
}

void BuffManager::Awake() { Instace = this; }

void BuffManager::OnEnable() {
    for (const BuffData& b : buffes)
        if (!IsEmptySlot(b)) RegisterListener(b.eventOn, engine::Bind<&BuffManager::HandleBuff>(this));
    GameStateManager::OnStateChanged.Add(engine::Bind<&BuffManager::OnGameStateChanged>(this));
}

void BuffManager::OnDisable() {
    // Removal goes by the current eventOn, so an identifier must not change while the manager is
    // enabled, or its old registration would stay behind.
    for (const BuffData& b : buffes)
        if (!IsEmptySlot(b)) RemoveListener(b.eventOn, engine::Bind<&BuffManager::HandleBuff>(this));
    GameStateManager::OnStateChanged.Remove(engine::Bind<&BuffManager::OnGameStateChanged>(this));
}

void BuffManager::Start() {
    for (BuffData& b : buffes) {
        if (IsEmptySlot(b)) continue;
        // Two buffs under one identifier is a broken table: say so, keep the first and go on,
        // so the buffs after it still work.
        if (!DicBuffesByEventID.emplace(b.eventOn, &b).second)
            engine::Log::Error(std::string("[BuffManager] buff '") + ToString(b.eventOn) +
                               "' is configured twice");
    }
}

void BuffManager::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    for (BuffData& b : buffes)
        if (!IsEmptySlot(b) && b.active) b.DoUpdate(dt);
}

void BuffManager::HandleBuff(const EventParam& param) {
    const EventID id = param.AsEventID();
    auto it = DicBuffesByEventID.find(id);
    // The map is empty until Start, so a boost posted before then throws as well.
    if (it == DicBuffesByEventID.end())
        throw std::runtime_error(std::string("Cannot found buff '") + ToString(id) + "'");
    it->second->Acite();
}

void BuffManager::OnGameStateChanged(GameState current, GameState, const StateData&) {
    if (current == GameState::Ready || current == GameState::Finishing) ResetAll();
}

}  // namespace game
