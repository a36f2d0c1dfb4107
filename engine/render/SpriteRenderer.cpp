/*
 * Turns a sprite into a quad and a material that the renderer can batch. DrawMesh and DrawMaterial
 * both call Rebuild when the sprite or a flip has changed, so they can be called in either order.
 * Rebuild takes both from static caches shared by all sprite renderers, which makes equal sprites
 * point at the same mesh and material.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/render/UiGeometry.h"

namespace engine {

namespace {

// One unlit, blending, two-sided material per picture, so sprites of one picture batch.
std::shared_ptr<Material> MaterialFor(const std::shared_ptr<Texture2D>& texture) {
    // The material is shared by every renderer of the picture, so a change made to it for one
    // shows on all of them.
    static std::map<const Texture2D*, std::pair<std::weak_ptr<Texture2D>, std::shared_ptr<Material>>> cache;
    auto& slot = cache[texture.get()];
    if (!slot.second || slot.first.lock() != texture) {
        auto m = Material::Create("Sprite " + texture->name());
        m->mainTexture = texture;
        m->lit = false;
        m->fog = false;
        m->doubleSided = true;
        m->blend = BlendMode::AlphaBlend;
        slot = {texture, m};
    }
    return slot.second;
}

}  // namespace

std::shared_ptr<Texture2D> SpriteRenderer::texture() const {
    if (!sprite_ || sprite_->texture.empty()) return nullptr;
    return UiGeometry::ResolveTexture(sprite_->texture);
}

glm::vec2 SpriteRenderer::size() const {
    if (!sprite_) return glm::vec2(0.0f);
    const float ppu = sprite_->pixelsPerUnit > 0.0f ? sprite_->pixelsPerUnit : 100.0f;
    return glm::vec2(sprite_->rect.width, sprite_->rect.height) / ppu;
}

void SpriteRenderer::Rebuild() {
    // Cleared before the early return below: a sprite without a picture stays without mesh and
    // material until the sprite is set again or a flip changes, rather than being looked up on
    // each draw.
    dirty_ = false;
    builtFlipX_ = flipX;
    builtFlipY_ = flipY;
    mesh_.reset();
    material_.reset();
    const std::shared_ptr<Texture2D> tex = texture();
    if (!sprite_ || !tex) return;
    material_ = MaterialFor(tex);
    // One quad per sprite and flip, shared by every renderer that shows it, so they batch.
    using Key = std::tuple<const Sprite*, const Texture2D*, bool, bool>;
    static std::map<Key, std::pair<std::weak_ptr<const Sprite>, std::shared_ptr<Mesh>>> quads;
    auto& slot = quads[Key{sprite_.get(), tex.get(), flipX, flipY}];
    // A new sprite can get the address of one that is gone, so a matching key is not enough; the
    // weak pointer must still lead to this very sprite.
    if (slot.second && slot.first.lock() == sprite_) {
        mesh_ = slot.second;
        return;
    }
    const glm::vec2 s = size();
    // Places the pivot at the local origin. A 200 by 100 rect at 100 pixels per unit with pivot
    // (0.5, 0) is 2 by 1 units, running from (-1, 0) to (1, 1).
    const glm::vec2 lo = -sprite_->pivot * s, hi = lo + s;
    const float tw = static_cast<float>(std::max(tex->width(), 1)),
                th = static_cast<float>(std::max(tex->height(), 1));
    float u0 = sprite_->rect.x / tw, u1 = (sprite_->rect.x + sprite_->rect.width) / tw;
    float v0 = sprite_->rect.y / th, v1 = (sprite_->rect.y + sprite_->rect.height) / th;
    // Flipping swaps texture coordinates and leaves the corners alone, so the quad keeps its
    // place, winding and normal.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    mesh_ = std::make_shared<Mesh>("Sprite " + sprite_->name);
    mesh_->vertices = {{lo.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}};
    mesh_->normals.assign(4, glm::vec3(0, 0, -1));
    mesh_->uv = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    mesh_->triangles = {0, 1, 2, 0, 2, 3};
    mesh_->MarkChanged();
    slot = {sprite_, mesh_};
}

const Mesh* SpriteRenderer::DrawMesh() {
    if (dirty_ || flipX != builtFlipX_ || flipY != builtFlipY_) Rebuild();
    return mesh_.get();
}

const std::shared_ptr<Material>& SpriteRenderer::DrawMaterial() {
    if (dirty_ || flipX != builtFlipX_ || flipY != builtFlipY_) Rebuild();
    return material_;
}

}  // namespace engine
