#pragma once
// Advances every enabled Animator of one World once a frame, in the after-update phase (after
// the scripts' Update and the routines, before LateUpdate), on scaled or unscaled time as each
// animator's update mode says.
#include <vector>

namespace engine {

class Animator;
class World;

class AnimatorSystem {
public:
    explicit AnimatorSystem(World* world) : world_(world) {}
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    static AnimatorSystem* Find();

    void Update(float scaledDelta, float unscaledDelta);
    void Add(Animator* a);
    void Remove(Animator* a);
    int animatorCount() const;
    World* world() const { return world_; }

private:
    World* world_;
    std::vector<Animator*> animators_;
    bool updating_ = false;
    bool holes_ = false;
};

// Installs the animators' frame step in `world` (a second call returns the same one). An
// animator installs it itself when none is there.
AnimatorSystem& InstallAnimation(World& world);

}  // namespace engine
