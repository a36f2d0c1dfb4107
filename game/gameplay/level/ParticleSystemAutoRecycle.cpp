#include "game/gameplay/level/ParticleSystemAutoRecycle.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"

namespace game {

THRONG_COMPONENT(ParticleSystemAutoRecycle);

void ParticleSystemAutoRecycle::OnEnable() {
    // Heard from the first start on, also while the burst waits in its pool (a burst that is off
    // is not sent back): a fight takes and returns bursts all the time, and signing up and off
    // each time would make the system's list of listeners again and again.
    engine::ParticleSystem* system = gameObject()->GetComponent<engine::ParticleSystem>();
    if (system != system_.get()) {
        if (engine::ParticleSystem* old = system_.get())
            old->stopped.Remove(engine::Bind<&ParticleSystemAutoRecycle::HandleStopped>(this));
        system_ = system;
        if (system) system->stopped.Add(engine::Bind<&ParticleSystemAutoRecycle::HandleStopped>(this));
    }
    if (!system) return;
    // A system plays by itself only on its first start; a reused burst is started here, with the
    // flashes and sparks of its children. Its own system is the one that lasts longest.
    gameObject()->VisitSubtree(false, [](const engine::GameObject& g) {
        g.ForEachComponent<engine::ParticleSystem>([](engine::ParticleSystem* s) {
            if (!s->isPlaying()) s->Play();
        });
        return false;
    });
}

void ParticleSystemAutoRecycle::OnDestroy() {
    if (engine::ParticleSystem* system = system_.get())
        system->stopped.Remove(engine::Bind<&ParticleSystemAutoRecycle::HandleStopped>(this));
}

void ParticleSystemAutoRecycle::HandleStopped(engine::ParticleSystem*) {
    if (!isActiveAndEnabled()) return;
    engine::ObjectPool::Recycle(gameObject());
}

}  // namespace game
