#pragma once
// How a surface looks: a colour, a texture with offset and scale, lit or unlit, and how it
// blends. Materials are shared: every renderer that points at the same material draws in the
// same instanced batch. MeshRenderer::material() makes a renderer its own copy the first time.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class BlendMode { Opaque, AlphaBlend, Additive };

class Material {
public:
    explicit Material(std::string name = "Material", Color tint = colors::white)
        : color(tint), name_(std::move(name)) {}
    static std::shared_ptr<Material> Create(std::string name, Color color = colors::white) {
        return std::make_shared<Material>(std::move(name), color);
    }
    // A copy named "<name> (Instance)".
    std::shared_ptr<Material> Instantiate() const;

    const std::string& name() const { return name_; }
    void name(std::string v) { name_ = std::move(v); }

    Color color;
    std::shared_ptr<Texture2D> mainTexture;  // none samples white
    glm::vec2 mainTextureOffset{0.0f};
    glm::vec2 mainTextureScale{1.0f};
    bool lit = true;           // lit by the directional light and ambient; unlit shows the colour
    bool fog = true;           // takes part in the scene's fog
    bool doubleSided = false;  // draws back faces too
    BlendMode blend = BlendMode::Opaque;
    float alphaCutoff = 0.0f;  // fragments below this alpha are dropped
    int renderQueue = 0;       // within opaque or transparent, lower draws first

    bool transparent() const { return blend != BlendMode::Opaque; }

private:
    std::string name_;
};

}  // namespace engine
