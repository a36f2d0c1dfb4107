#pragma once
// Runs the crowd's timed power-ups. A boost pick-up posts a buff's own identifier; the matching
// buff starts (or restarts), counts down after every frame and ends, each step announced on the
// event bus as OnBoostActive, OnBoostUpdate and OnBoostDeactive.
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "game/gameplay/crowd/BuffData.h"
#include "game/gameplay/events/EventParam.h"
#include "game/state/GameState.h"

namespace game {

class BuffManager : public engine::Component {
public:
    static inline engine::Handle<BuffManager> Instace;

    // The scene's buff table. An entry without an identifier (None) is an empty slot.
    std::vector<BuffData> buffes;
    // Filled when the scene starts the manager; points into `buffes`, which never changes size.
    std::map<EventID, BuffData*> DicBuffesByEventID;

    bool IsActive(EventID eventID) const;
    void ResetAll();
    void DoInit(EventID eventID);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    std::string typeName() const override { return "BuffManager"; }

private:
    static bool IsEmptySlot(const BuffData& b) { return b.eventOn == EventID::None; }
    void HandleBuff(const EventParam& param);
    void OnGameStateChanged(GameState current, GameState last, const StateData& data);
};

}  // namespace game
