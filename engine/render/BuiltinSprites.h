#pragma once
// Pictures every UI gets without any file: "builtin/rounded" (a white rounded rectangle made
// for nine-slicing: corners of kRoundedRadius texture pixels inside borders of kRoundedBorder)
// and "builtin/circle" (a white disc). Both are white so an Image's colour tints them; edges are
// antialiased in the alpha channel.
#include <memory>
#include <string>

#include "engine/render/Texture2D.h"

namespace engine {

class BuiltinSprites {
public:
    static constexpr int kRoundedSize = 64;
    static constexpr int kRoundedRadius = 28;
    static constexpr int kRoundedBorder = 30;
    static constexpr int kCircleSize = 128;

    // The texture of a built-in id, or null for any other id.
    static std::shared_ptr<Texture2D> Find(const std::string& id);
    // Registers every built-in texture in the TextureLibrary under its id.
    static void Register();

    static std::shared_ptr<Texture2D> MakeRounded(int size, float radius);
    static std::shared_ptr<Texture2D> MakeCircle(int size);
};

}  // namespace engine
