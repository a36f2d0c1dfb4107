#include "game/gameplay/level/ParticleSystemAutoRecycle.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"

namespace game {

THRONG_COMPONENT(ParticleSystemAutoRecycle);

void ParticleSystemAutoRecycle::OnEnable() {
    system_ = gameObject()->GetComponent<engine::ParticleSystem>();
    engine::ParticleSystem* system = system_.get();
    if (!system) return;
    system->stopped.Add(engine::Bind<&ParticleSystemAutoRecycle::HandleStopped>(this));
    // A system plays by itself only on its first start; a reused burst is started here, with the
    // flashes and sparks of its children. Its own system is the one that lasts longest.
    for (engine::ParticleSystem* s : GetComponentsInChildren<engine::ParticleSystem>())
        if (!s->isPlaying()) s->Play();
}

void ParticleSystemAutoRecycle::OnDisable() {
    if (engine::ParticleSystem* system = system_.get())
        system->stopped.Remove(engine::Bind<&ParticleSystemAutoRecycle::HandleStopped>(this));
}

void ParticleSystemAutoRecycle::HandleStopped(engine::ParticleSystem*) {
    engine::ObjectPool::Recycle(gameObject());
}

}  // namespace game
