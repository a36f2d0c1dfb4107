/*
 * Shows one attack point's danger marker and switches the collider on it, driven wholly by bus
 * events. A warning zone posts OnTriggerShowDanger with the point's root object, and only the
 * point living on that object reveals its marker. OnStartAttackDame and OnEndAttackDame carry no
 * such filter: they reach each enabled point and turn its marker's box on and off.
 */
#include "game/gameplay/bosses/PointBossAttack.h"

#include "engine/content/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "game/gameplay/events/EventDispatcher.h"

namespace game {

THRONG_COMPONENT(PointBossAttack, field("pointAttack", &PointBossAttack::pointAttack),
                 field("tfTriggerShow", &PointBossAttack::tfTriggerShow),
                 field("tfTriggerAttack", &PointBossAttack::tfTriggerAttack));

namespace {
// Both zones span the road's centre, wherever the designer left them across it.
void ToRoadCentre(engine::Transform* t) {
    // An unset zone is skipped. Only x is changed: a zone at (3, 0, 40) goes to (0, 0, 40) and
    // keeps its place along the road.
    if (!t) return;
    glm::vec3 p = t->position();
    p.x = 0.0f;
    t->position(p);
}
}  // namespace

void PointBossAttack::OnEnable() {
    // The marker must start hidden, because OnTriggerShowDanger is what reveals it to the player.
    if (engine::Transform* marker = pointAttack.get()) marker->gameObject()->SetActive(false);
    ToRoadCentre(tfTriggerShow.get());
    ToRoadCentre(tfTriggerAttack.get());
    RegisterListener(EventID::OnTriggerShowDanger, engine::Bind<&PointBossAttack::HandleShowDanger>(this));
    RegisterListener(EventID::OnHidePointAttack, engine::Bind<&PointBossAttack::HandleHidePointAttack>(this));
    RegisterListener(EventID::OnEndAttackDame, engine::Bind<&PointBossAttack::HandleEndAttackDame>(this));
    RegisterListener(EventID::OnStartAttackDame, engine::Bind<&PointBossAttack::HandleStartAttackDame>(this));
}

void PointBossAttack::OnDisable() {
    // Each removal binds the same method and object as its registration in OnEnable; keep the two
    // lists matched when adding an event.
    RemoveListener(EventID::OnTriggerShowDanger, engine::Bind<&PointBossAttack::HandleShowDanger>(this));
    RemoveListener(EventID::OnHidePointAttack, engine::Bind<&PointBossAttack::HandleHidePointAttack>(this));
    RemoveListener(EventID::OnEndAttackDame, engine::Bind<&PointBossAttack::HandleEndAttackDame>(this));
    RemoveListener(EventID::OnStartAttackDame, engine::Bind<&PointBossAttack::HandleStartAttackDame>(this));
}

void PointBossAttack::HandleShowDanger(const EventParam& param) {
    if (param.gameObject() != gameObject()) return;  // another point's warning
    if (engine::Transform* marker = pointAttack.get()) marker->gameObject()->SetActive(true);
}

// The marker stays shown after the strike.
void PointBossAttack::HandleHidePointAttack(const EventParam&) {}

// Every point switches its kill zone: only a marker that is shown and under the crowd hurts.
void PointBossAttack::HandleStartAttackDame(const EventParam&) { MarkerCollider(true); }
void PointBossAttack::HandleEndAttackDame(const EventParam&) { MarkerCollider(false); }

void PointBossAttack::MarkerCollider(bool on) {
    engine::Transform* marker = pointAttack.get();
    if (!marker) return;
    // Switches the collider component and not the marker object, so the marker's visibility is
    // untouched. A marker without a box is left alone.
    if (auto* box = marker->gameObject()->GetComponent<engine::BoxCollider>()) box->enabled(on);
}

}  // namespace game
