// The UI's sprites by content path: a sprite file, or a picture taken whole.
#include <string>

#include "engine/content/FieldTypes.h"
#include "engine/content/Resources.h"
#include "engine/content_types/AssetLoaders.h"
#include "engine/render/UiGeometry.h"
#include "engine/ui/Sprite.h"

namespace engine {

namespace {

bool ReadFloats(const Json& j, float* out, int n) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// A sprite file: {"texture": "ui/panel.png" or a built-in id, "rect": [x, y, w, h] (texture
// pixels from the bottom-left; all of it when left out), "border": [left, bottom, right, top],
// "pixelsPerUnit": 100, "pivot": [0.5, 0.5]}. A picture file is a sprite of the whole picture.
std::shared_ptr<Sprite> LoadSprite(const AssetSource& src, std::string& error) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = src.path;
    const bool json = src.path.size() > 5 && src.path.compare(src.path.size() - 5, 5, ".json") == 0;
    if (!json) {
        sprite->texture = src.path;
    } else {
        auto doc = ParseJson(src.text, src.display, error);
        if (!doc) return nullptr;
        if (!doc->is_object()) return error = src.display + ": a sprite is an object", nullptr;
        bool haveRect = false;
        for (auto it = doc->begin(); it != doc->end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            float f[4];
            if (key == "texture" && v.is_string()) {
                sprite->texture = v.get<std::string>();
            } else if (key == "rect" && ReadFloats(v, f, 4)) {
                sprite->rect = {f[0], f[1], f[2], f[3]};
                haveRect = true;
            } else if (key == "border" && ReadFloats(v, f, 4)) {
                sprite->border = {f[0], f[1], f[2], f[3]};
            } else if (key == "pixelsPerUnit" && v.is_number() && v.get<float>() > 0.0f) {
                sprite->pixelsPerUnit = v.get<float>();
            } else if (key == "pivot" && ReadFloats(v, f, 2)) {
                sprite->pivot = {f[0], f[1]};
            } else {
                error = src.display + ": sprite field \"" + key + "\": " +
                        (key == "texture" || key == "rect" || key == "border" || key == "pixelsPerUnit" ||
                                 key == "pivot"
                             ? "unexpected " + ReadContext::Describe(v)
                             : std::string("unknown field"));
                return nullptr;
            }
        }
        if (sprite->texture.empty()) return error = src.display + ": a sprite needs a \"texture\"", nullptr;
        if (haveRect) return sprite;
    }
    auto texture = UiGeometry::ResolveTexture(sprite->texture);
    if (!texture)
        return error = src.display + ": cannot read its texture \"" + sprite->texture + "\"", nullptr;
    sprite->rect = {0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return sprite;
}

}  // namespace

void RegisterUiAssetLoaders() {
    Resources::RegisterLoader<Sprite>({".json", ".png", ".jpg"}, false, &LoadSprite);
}

}  // namespace engine
