#pragma once
// A trigger zone that belongs to one fighter: it fires once on the first entry after it is
// switched on and, when the designer asks for it, again every half second while someone stays
// inside (never while its fighter is in the middle of an attack). What firing does is the
// zone kind's business. A zone that can no longer fire (its fighter fell, or a chase zone that
// found its opponent) switches its collider off until it is switched on again: in a finale of
// hundreds every zone overlaps dozens of fighters, and each overlap is a call every step.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ITriggerHandler.h"

namespace game {

class Character;

class ActionTrigger : public engine::Component, public engine::ITriggerHandler {
public:
    static constexpr float kStayInterval = 0.5f;  // seconds between two firings from the stay path

    // ---- Designer fields.
    engine::Handle<Character> character;  // the owner
    bool triggerUpdate = false;           // also fire while a collider stays inside

    // ---- Run-time state.
    bool isTrigger = false;        // fired on entry since the last enable
    float lastTriggerTime = 0.0f;  // game time of the last firing from the stay path

    ~ActionTrigger() override = 0;

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    bool wantsFrameCalls() const override { return false; }

protected:
    virtual void TriggerHandle(engine::GameObject* go) = 0;
    // Whether firing at `go` could do anything. The stay path spends its half-second wait only on
    // those: in a press of bodies the others would take every turn and starve the one that counts.
    virtual bool ActsOn(const engine::GameObject* go) const { return go != nullptr; }
    // Nothing more can come of this zone until it is switched on again.
    void SwitchOffZone();

private:
    bool OwnerAlive() const;

    engine::Handle<engine::Collider> zone_;  // the zone's own collider
};

}  // namespace game
