/*
 * Keeps a single animation system for the whole process, bound to one World, and ticks its
 * animators from a hook of that world. Installing for another world replaces the system, so both
 * hooks first compare the pointer they captured with the installed one and do nothing once it has
 * changed. Animators are held as plain pointers that the system does not own, so each must be
 * removed before it is destroyed.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {
std::unique_ptr<AnimatorSystem> installed;
}

AnimatorSystem* AnimatorSystem::Find() {
    World* w = World::Current();
    return installed && w && installed->world() == w ? installed.get() : nullptr;
}

AnimatorSystem& InstallAnimation(World& world) {
    if (installed && installed->world() == &world) return *installed;
    installed = std::make_unique<AnimatorSystem>(&world);
    AnimatorSystem* self = installed.get();
    world.AddHook(FramePhase::AfterUpdate, [self](float dt) {
        if (installed.get() == self) self->Update(dt, Time::unscaledDeltaTime());
    });
    world.OnTeardown([self] {
        if (installed.get() == self) installed.reset();
    });
    return *installed;
}

void AnimatorSystem::Add(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimatorSystem::Remove(Animator* a) {
    auto it = std::find(animators_.begin(), animators_.end(), a);
    if (it == animators_.end()) return;
    // Erasing here would shift the later entries under the running loop: with five animators,
    // dropping index 1 during its own tick would skip the next one and leave index 4 past the end.
    if (updating_) {
        *it = nullptr;  // an event switched it off mid-frame: sweep afterwards
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

int AnimatorSystem::animatorCount() const {
    return static_cast<int>(
        std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimatorSystem::Update(float scaledDelta, float unscaledDelta) {
    updating_ = true;
    const std::size_t n = animators_.size();  // ones enabled by an event start next frame
    // A crowd's animators lie all over memory: ask for the next ones' data while ticking this one.
    constexpr std::size_t kAhead[] = {12, 8, 4};
    auto prefetch = [&](std::size_t i) {
        // Animator 12 gets stage 0 at i = 0, stage 1 at i = 4 and stage 2 at i = 8, before its
        // tick.
        for (int stage = 0; stage < 3; ++stage)
            if (i + kAhead[stage] < n)
                if (const Animator* next = animators_[i + kAhead[stage]]) next->Prefetch(stage);
    };
    for (std::size_t i = 0; i < n; ++i) {
        prefetch(i);
        Animator* a = animators_[i];
        if (!a || a->destroying()) continue;
        World::Guard("Animator", a, [&] {
            a->Tick(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDelta : scaledDelta);
        });
    }
    updating_ = false;
    if (holes_) {
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
        holes_ = false;
    }
}

}  // namespace engine
