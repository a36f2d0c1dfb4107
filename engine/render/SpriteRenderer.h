#pragma once
// A sprite in the world: a flat picture on its object's local x-y plane, facing -z, as large as
// its rect in pixels over its pixels per unit, held at its pivot. `color` tints it (and its alpha
// fades it); sprites always blend. Renderers of one sprite share its quad and material, so they
// draw in one instanced batch.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/Sprite.h"

namespace engine {

class SpriteRenderer final : public Component {
public:
    Color color = colors::white;
    bool flipX = false;
    bool flipY = false;

    const SpriteRef& sprite() const { return sprite_; }
    void sprite(SpriteRef s) {
        sprite_ = std::move(s);
        dirty_ = true;
    }

    // The quad it draws (null without a sprite or picture) and the material it draws with.
    const Mesh* DrawMesh();
    const std::shared_ptr<Material>& DrawMaterial();
    // The picture the sprite names (null when it names none that exists).
    std::shared_ptr<Texture2D> texture() const;
    // Size in world units (before the object's scale).
    glm::vec2 size() const;

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "SpriteRenderer"; }

protected:
    void OnEnable() override { RenderRegistry<SpriteRenderer>::Add(this); }
    void OnDisable() override { RenderRegistry<SpriteRenderer>::Remove(this); }

private:
    void Rebuild();
    template <class>
    friend class RenderRegistry;
    int renderSlot_ = -1;
    SpriteRef sprite_;
    bool dirty_ = true;
    bool builtFlipX_ = false, builtFlipY_ = false;
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
};

}  // namespace engine
