/*
 * Keeps one process-wide map of clips by name, filled with the built-in clips on first use, and
 * falls back to loading a content asset when a lookup misses.
 */
#include "engine/anim/AnimationClipLibrary.h"

#include <map>

#include "engine/anim/HumanoidClips.h"
#include "engine/content/Resources.h"

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<const AnimationClip>>& Clips() {
    static std::map<std::string, std::shared_ptr<const AnimationClip>> clips = [] {
        std::map<std::string, std::shared_ptr<const AnimationClip>> m;
        for (auto& c : HumanoidClips::All()) m[c->name] = c;
        return m;
    }();
    return clips;
}
}  // namespace

std::shared_ptr<const AnimationClip> AnimationClipLibrary::Find(const std::string& nameOrPath) {
    auto& clips = Clips();
    if (auto it = clips.find(nameOrPath); it != clips.end()) return it->second;
    // Only a string with a slash is tried as a path, so a mistyped plain name costs no load.
    if (nameOrPath.find('/') == std::string::npos) return nullptr;
    auto loaded = Resources::Load<AnimationClip>(nameOrPath);
    if (!loaded) return nullptr;
    if (loaded->name.empty()) loaded->name = nameOrPath;
    return loaded;
}

void AnimationClipLibrary::Register(std::shared_ptr<const AnimationClip> clip) {
    // A null clip is ignored; a built-in with the same name is replaced.
    if (clip) Clips()[clip->name] = std::move(clip);
}

std::vector<std::string> AnimationClipLibrary::Names() {
    std::vector<std::string> out;
    for (auto& [name, clip] : Clips()) out.push_back(name);
    return out;
}

}  // namespace engine
