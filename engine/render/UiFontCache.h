#pragma once
// The fonts the UI draws with, baked on first use at a few pixel sizes. A text picks the
// smallest baked size at or above the size it shows at (shrinking an atlas blurs less than
// stretching it); above the largest it stretches that one.
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/render/Font.h"

namespace engine {

class UiFontCache {
public:
    static constexpr float kBakeSizes[] = {12.0f, 16.0f, 24.0f, 32.0f, 48.0f};

    // The font called `name` ("DejaVuSans" is found in the system fonts; a name ending in .ttf is
    // a content path) baked at the size nearest `pixelSize`. Never null: the default font stands
    // in for one that cannot be read (with one error in the log).
    static const std::shared_ptr<Font>& Get(const std::string& name, bool bold, float pixelSize);
    static float BakeSizeFor(float pixelSize);
    static void Clear();

private:
    using Key = std::tuple<std::string, bool, float>;
    static std::shared_ptr<Font> Bake(const std::string& name, bool bold, float size);
    static inline std::map<Key, std::shared_ptr<Font>> fonts_;
};

}  // namespace engine
