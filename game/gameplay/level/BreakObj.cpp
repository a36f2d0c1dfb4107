/*
 * Switches a piece between two states: kinematic at its recorded local pose, and simulated after a
 * throw. Awake finds or adds the body and records pose and layers, Reset restores them, and
 * AddExplosionForce makes the body dynamic and pushes it. A throw sets isBreaking and Reset clears
 * it, so a Reset is needed between two throws.
 */
#include "game/gameplay/level/BreakObj.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"

namespace game {

THRONG_COMPONENT(BreakObj, field("isBreaking", &BreakObj::isBreaking));

void BreakObj::Awake() {
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (!body) {
        body = &gameObject()->Add<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
    }
    rigid = body;
    defaultLocalPosition = transform()->localPosition();
    defaultLocalRotation = transform()->localEulerAngles();
    defaultLayer = engine::Layers::NameToLayer("GameCore");
    breakLayer = engine::Layers::NameToLayer("DeadBody");
}

// Pieces are invisible until a break.
void BreakObj::Start() { Reset(false); }

void BreakObj::Reset(bool active) {
    engine::Rigidbody* body = rigid.get();
    if (!body) return;
    isBreaking = false;
    body->useGravity = false;
    body->isKinematic = true;
    body->ResetCenterOfMass();
    body->ResetInertiaTensor();
    gameObject()->SetActive(active);
    gameObject()->layer(defaultLayer);
    // The pose is local, so when HandleDeath turns the breakable before a break, the pieces come
    // back turned with it.
    transform()->localPosition(defaultLocalPosition);
    transform()->localEulerAngles(defaultLocalRotation);
}

engine::Routine BreakObj::AddExplosionForce(glm::vec3 centre, float force, float radius, float mass,
                                            bool useGravity) {
    engine::Rigidbody* body = rigid.get();
    if (!body || isBreaking) co_return;
    gameObject()->layer(breakLayer);
    body->isKinematic = false;
    body->useGravity = useGravity;
    body->mass = mass;
    body->interpolation = engine::RigidbodyInterpolation::Interpolate;
    // A centre within 0.00001 of the world origin (squared length under 1e-10) is replaced by the
    // piece's own position.
    if (glm::dot(centre, centre) < 1e-10f) centre = transform()->position();
    body->AddExplosionForce(force, centre, radius);
    isBreaking = true;
    co_await engine::WaitForEndOfFrame{};
}

}  // namespace game
