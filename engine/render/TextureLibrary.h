#pragma once
// Textures by name, as content refers to them (UI sprites name their texture by a content path
// or an id). Code registers made textures under an id; anything else is read once from the
// content folder and kept. A missing file is reported once and then reads as null.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Texture2D.h"

namespace engine {

class TextureLibrary {
public:
    static void Register(const std::string& id, std::shared_ptr<Texture2D> texture);
    // A registered id, else `pathOrId` relative to the content folder (or absolute).
    static std::shared_ptr<Texture2D> Get(const std::string& pathOrId);
    // Forgets a registered id (a texture made for a while, such as a camera's target).
    static void Unregister(const std::string& id);
    static void Clear();

private:
    static inline std::unordered_map<std::string, std::shared_ptr<Texture2D>> textures_;
};

}  // namespace engine
