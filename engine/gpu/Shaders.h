#pragma once
// The renderer's GLSL, written once for desktop GL 3.3 core and OpenGL ES 3.0: the two differ
// only in the version line, so nothing desktop-only may creep in.
#include <string>

namespace engine {

enum class ShaderDialect { Desktop330, Es300 };

class Shaders {
public:
    static std::string MeshVertex(ShaderDialect d);
    static std::string MeshFragment(ShaderDialect d);
    // The UI pass: screen-pixel positions, a texture times the vertex colour.
    static std::string UiVertex(ShaderDialect d);
    static std::string UiFragment(ShaderDialect d);
    // Replaces the first line (the #version) for the dialect.
    static std::string ForDialect(const std::string& source, ShaderDialect d);
};

}  // namespace engine
