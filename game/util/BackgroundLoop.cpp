/*
 * Moves a material's texture offset along with game time. Awake remembers the offset it finds,
 * Update works out a new one from the clock and hands it to Offset, and OnDisable writes the
 * remembered one back.
 */
#include "game/util/BackgroundLoop.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

namespace game {

THRONG_COMPONENT(BackgroundLoop, field("scrollXSpeed", &BackgroundLoop::scrollXSpeed),
                 field("scrollYSpeed", &BackgroundLoop::scrollYSpeed));

namespace {

engine::Material* SharedMaterial(const engine::Handle<engine::MeshRenderer>& renderer) {
    engine::MeshRenderer* r = renderer.get();
    return r && r->sharedMaterial() ? r->sharedMaterial().get() : nullptr;
}

}  // namespace

void BackgroundLoop::Awake() {
    meshRenderer = gameObject()->GetComponent<engine::MeshRenderer>();
    if (engine::Material* m = SharedMaterial(meshRenderer)) organicOffset = m->mainTextureOffset;
}

void BackgroundLoop::Update() {
    if (scrollXSpeed > 0 || scrollYSpeed > 0) {
        // The offset comes from total time, not from a sum of frame steps, so the frame rate does
        // not change it: at speed 0.1, 20 seconds give 2.0.
        const float t = engine::Time::time();
        Offset(glm::vec2(t * scrollXSpeed, t * scrollYSpeed));
    }
}

void BackgroundLoop::Offset(glm::vec2 value) {
    const glm::vec2 d = value - offset_;
    // Compares squared lengths, which saves a square root.
    if (glm::dot(d, d) < 1e-10f) return;
    offset_ = value;
    if (engine::Material* m = SharedMaterial(meshRenderer)) m->mainTextureOffset = value;
}

void BackgroundLoop::OnDisable() {
    if (engine::Material* m = SharedMaterial(meshRenderer)) m->mainTextureOffset = organicOffset;
}

}  // namespace game
