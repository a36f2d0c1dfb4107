#pragma once
// Clips by name: the built-in body clips (see HumanoidClips), clips registered by code, and
// clip data assets by content path ("anim/Wave" loads content/anim/Wave.json).
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

class AnimationClipLibrary {
public:
    // nullptr when no clip has that name or path.
    static std::shared_ptr<const AnimationClip> Find(const std::string& nameOrPath);
    // Adds or replaces a clip under its name.
    static void Register(std::shared_ptr<const AnimationClip> clip);
    static std::vector<std::string> Names();
};

}  // namespace engine
