/*
 * Forwards the static volume and pause to the current world's AudioSystem: reads fall back to
 * defaults when there is none, while the setters and OnEnable install a silent one.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

float AudioListener::volume() {
    AudioSystem* s = AudioSystem::Current();
    return s ? s->volume() : 1.0f;
}

void AudioListener::volume(float v) {
    if (AudioSystem* s = AudioSystem::Ensure()) s->volume(v);
}

bool AudioListener::pause() {
    AudioSystem* s = AudioSystem::Current();
    return s && s->pause();
}

void AudioListener::pause(bool p) {
    if (AudioSystem* s = AudioSystem::Ensure()) s->pause(p);
}

void AudioListener::OnEnable() {
    if (AudioSystem* s = AudioSystem::Ensure()) s->Register(this);
}

// Current rather than Ensure, so leaving does not install a system just to unregister from it.
void AudioListener::OnDisable() {
    if (AudioSystem* s = AudioSystem::Current()) s->Unregister(this);
}

void AudioListener::OnApplicationPause(bool paused) {
    if (AudioSystem* s = AudioSystem::Current()) s->ApplicationPause(paused);
}

}  // namespace engine
