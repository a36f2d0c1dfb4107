// The renderer's assets by content path: pictures and fonts.
#include <filesystem>

#include "engine/content/Resources.h"
#include "engine/content_types/AssetLoaders.h"
#include "engine/render/Font.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureLibrary.h"

namespace engine {

void RegisterRenderAssetLoaders() {
    // Pictures by content path, shared with the UI's sprites through the texture library.
    Resources::RegisterLoader<Texture2D>(
        {".png", ".jpg", ".jpeg"}, false,
        [](const AssetSource& src, std::string& error) -> std::shared_ptr<Texture2D> {
            auto texture = Texture2D::Load((Resources::Root() / src.path).string(), &error);
            if (!texture) return nullptr;
            texture->name(src.path);
            TextureLibrary::Register(src.path, texture);
            return texture;
        });
    Resources::RegisterLoader<Font>(
        {".ttf"}, false, [](const AssetSource& src, std::string& error) -> std::shared_ptr<Font> {
            return Font::Load((Resources::Root() / src.path).string(), 48.0f, &error);
        });
}

}  // namespace engine
