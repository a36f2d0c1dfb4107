/*
 * Looks textures up by the exact string given, and loads from disk only what the map does not
 * hold. Registered textures and loaded files share that map, so a registered id hides a file of
 * the same name.
 */
#include "engine/render/TextureLibrary.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

void TextureLibrary::Register(const std::string& id, std::shared_ptr<Texture2D> texture) {
    textures_[id] = std::move(texture);
}

std::shared_ptr<Texture2D> TextureLibrary::Get(const std::string& pathOrId) {
    if (auto it = textures_.find(pathOrId); it != textures_.end()) return it->second;
    std::filesystem::path file(pathOrId);
    if (file.is_relative()) file = Paths::ContentDir() / file;
    std::string error;
    auto texture = Texture2D::Load(file.string(), &error);
    if (!texture) Log::Error("Texture \"" + pathOrId + "\": " + error);
    // Kept even when null, so a missing picture is reported once, not every frame.
    textures_[pathOrId] = texture;
    return texture;
}

// Works for loaded files too: the next Get of that name goes to the disk again. Holders of the
// texture keep it, as only the map's reference is dropped.
void TextureLibrary::Unregister(const std::string& id) { textures_.erase(id); }

void TextureLibrary::Clear() { textures_.clear(); }

}  // namespace engine
