/*
 * Rounds a requested size to one of the bake sizes, then looks the font up by name, weight and
 * that size, baking it on a miss. Whatever baking yields, even the default font standing in, is
 * stored under the requested key, so a font that fails is not tried again until a clear.
 */
#include "engine/render/UiFontCache.h"

#include <filesystem>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/UiAtlas.h"

namespace engine {

float UiFontCache::BakeSizeFor(float pixelSize) {
    // Relies on the sizes rising: 18 gives 24, while 60 falls through to 48.
    for (float s : kBakeSizes)
        if (s >= pixelSize) return s;
    return kBakeSizes[std::size(kBakeSizes) - 1];
}

std::shared_ptr<Font> UiFontCache::Bake(const std::string& name, bool bold, float size) {
    std::filesystem::path file;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ttf") == 0) {
        file = std::filesystem::path(name).is_relative() ? Paths::ContentDir() / name
                                                         : std::filesystem::path(name);
    } else {
        file = std::filesystem::path(Font::searchFolder) / (name + (bold ? "-Bold.ttf" : ".ttf"));
    }
    std::string error;
    // A bigger size may not fit the atlas; the next smaller one will.
    for (int i = static_cast<int>(std::size(kBakeSizes)) - 1; i >= 0; --i) {
        // For 24 this tries 24, 16, then 12.
        if (kBakeSizes[i] > size) continue;
        if (auto font = Font::Load(file.string(), kBakeSizes[i], &error)) return font;
    }
    if (name != "DejaVuSans") Log::Error("UI font \"" + name + "\": " + error + "; using the default font");
    return Font::Default(bold);
}

// The reference points into the map, whose nodes stay put on insertion, so it holds until Clear.
const std::shared_ptr<Font>& UiFontCache::Get(const std::string& name, bool bold, float pixelSize) {
    const float size = BakeSizeFor(pixelSize);
    auto [it, fresh] = fonts_.try_emplace(Key{name, bold, size});
    if (fresh) it->second = Bake(name, bold, size);
    return it->second;
}

void UiFontCache::Clear() {
    fonts_.clear();
    UiAtlas::Clear();  // its glyphs were the old fonts'
}

}  // namespace engine
