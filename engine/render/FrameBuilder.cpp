#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

namespace {

// The six planes of the view volume (a x + b y + c z + d >= 0 inside), from the matrix rows.
struct Frustum {
    std::array<glm::vec4, 6> planes;
    explicit Frustum(const glm::mat4& m) {
        const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (auto& p : planes) p /= glm::length(glm::vec3(p));
    }
    bool SphereVisible(glm::vec3 c, float r) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

bool Visible(const Camera& cam, const GameObject* g) { return (cam.cullingMask >> g->layer()) & 1u; }

// How far ahead the walk asks for memory, by stage: the renderer and its transform first,
// then each stage one parent further up, read through the links the stage before brought in.
// A body's parent objects are not in the list, and a read checks every stamp up the chain:
// without this the walk would wait for each link in turn.
constexpr std::size_t kAhead[] = {32, 24, 16, 8};

const Transform* Ancestor(const Transform* t, int levels) {
    for (; t && levels > 0; --levels) t = t->parent();
    return t;
}

float MaxScale(const glm::mat4& m) {
    return std::sqrt(
        std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                  glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

}  // namespace

const std::shared_ptr<Mesh>& FrameBuilder::BlobShadowMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        auto m = Mesh::CreatePlane(glm::vec2(1.0f), 1);
        m->name("BlobShadow");
        return m;
    }();
    return mesh;
}

const std::shared_ptr<Material>& FrameBuilder::BlobShadowMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto tex = std::make_shared<Texture2D>(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / 16.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / 16.0f - 1.0f;
                const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                tex->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, std::sqrt(a)));
            }
        tex->name("BlobShadow");
        tex->wrapMode = WrapMode::Clamp;
        auto m = Material::Create("BlobShadow", Color(0.0f, 0.0f, 0.0f, 0.45f));
        m->mainTexture = tex;
        m->lit = false;
        m->blend = BlendMode::AlphaBlend;
        m->renderQueue = -100;  // under everything else that blends
        return m;
    }();
    return material;
}

SceneLighting FrameBuilder::CurrentLighting() {
    SceneLighting l;
    if (const Light* light = Light::main()) {
        l.lightDirection = glm::normalize(light->direction());
        l.lightColor = glm::vec3(light->color) * light->intensity;
    }
    l.ambient = glm::vec3(RenderSettings::ambientLight);
    l.fog = RenderSettings::fog;
    l.fogColor = RenderSettings::fogColor;
    l.fogStart = RenderSettings::fogStartDistance;
    l.fogEnd = std::max(RenderSettings::fogEndDistance, RenderSettings::fogStartDistance + 1e-3f);
    return l;
}

std::uint32_t FrameBuilder::SpriteBatchFor(const Mesh* mesh, const Material* material,
                                           std::size_t firstSpriteBatch) {
    for (std::size_t i = batches_.size(); i-- > firstSpriteBatch;)
        if (batches_[i].mesh == mesh && batches_[i].material == material)
            return static_cast<std::uint32_t>(i);
    batches_.push_back(DrawBatch{mesh, material, 0, 0, 0.0f});
    return static_cast<std::uint32_t>(batches_.size() - 1);
}

void FrameBuilder::Build(const Camera& camera, CameraPass& pass) {
    const Transform* ct = camera.transform();
    pass.view = camera.worldToCameraMatrix();
    pass.projection = camera.projectionMatrix();
    pass.viewProjection = pass.projection * pass.view;
    pass.eye = ct->position();
    pass.pixelRect = camera.pixelRect();
    pass.target = camera.targetTexture;
    pass.clearFlags = camera.clearFlags;
    pass.clearColor = camera.backgroundColor;
    pass.lighting = CurrentLighting();
    pass.opaque.clear();
    pass.transparent.clear();
    pass.culled = 0;
    batches_.clear();
    blobs_.clear();
    sprites_.clear();

    const Frustum frustum(pass.viewProjection);
    const unsigned mask = camera.cullingMask;
    // Not cleared: every slot the walk keeps is written over, so resizing a list kept from the
    // last frame need not fill it first.
    std::vector<InstanceData>& out = pass.instances;

    // Mesh renderers, in the list's order (each body's parts together): every group's
    // instances go straight into a run of their own, laid out first from the groups' sizes;
    // what is culled leaves a gap that closes afterwards. The blob shadows gather on the side
    // and become one batch after them.
    MeshRenderList::Sync();
    const auto& groups = MeshRenderList::groups();
    const auto& members = MeshRenderList::members();
    cursor_.resize(groups.size());
    groupBounds_.resize(groups.size());
    std::uint32_t offset = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        cursor_[g] = offset;
        const MeshRenderList::Group& group = groups[g];
        GroupBounds& b = groupBounds_[g];
        b.draws = group.count > 0 && group.mesh && group.material && group.mesh->indexCount() > 0;
        if (!b.draws) continue;
        b.centre = group.mesh->boundsCenter();
        b.radius = group.mesh->boundsRadius();
        offset += static_cast<std::uint32_t>(group.count);
    }
    out.resize(offset);
    // Where each group's run starts, to count what was written after the walk.
    runStart_.assign(cursor_.begin(), cursor_.end());
    const std::size_t n = members.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The renderers and transforms live all over the heap: ask for those a few places
        // ahead now, so they have arrived when their turn comes.
        if (i + kAhead[0] < n) {
            const MeshRenderList::Member& ahead = members[i + kAhead[0]];
            if (ahead.renderer) {
                ahead.renderer->PrefetchDraw();
                ahead.transform->Prefetch();
            }
        }
        for (int stage = 1; stage < 4; ++stage) {
            if (i + kAhead[stage] >= n) continue;
            const MeshRenderList::Member& ahead = members[i + kAhead[stage]];
            if (!ahead.renderer) continue;
            if (const Transform* up = Ancestor(ahead.transform, stage)) up->Prefetch();
        }
        const MeshRenderList::Member& m = members[i];
        if (!m.renderer || !(mask & m.layerBit)) continue;
        const auto g = static_cast<std::size_t>(m.group);
        const GroupBounds& bounds = groupBounds_[g];
        const glm::mat4& model = m.transform->localToWorldMatrix();
        const MeshRenderer& r = *m.renderer;
        if (bounds.draws) {
            // The model matrix is affine: the bound's centre moves by its upper rows alone,
            // summed in the order a full product sums them.
            const glm::vec3 c = bounds.centre;
            const glm::vec3 centre =
                glm::vec3((model[0] * c.x + model[1] * c.y) + (model[2] * c.z + model[3]));
            if (frustum.SphereVisible(centre, bounds.radius * MaxScale(model)))
                out[cursor_[g]++] = InstanceData{model, r.color};
            else
                ++pass.culled;
        }
        if (r.blobShadow) {
            const float size = r.blobShadowSize * glm::length(glm::vec3(model[0]));
            const glm::vec3 at = glm::vec3(model[3]) + glm::vec3(0.0f, 0.02f, 0.0f);
            if (frustum.SphereVisible(at, size)) {
                glm::mat4 s(0.0f);
                s[0][0] = size;
                s[1][1] = 1.0f;
                s[2][2] = size;
                s[3] = glm::vec4(at, 1.0f);
                blobs_.push_back({s, colors::white});
            }
        }
    }
    // Close the gaps: each run moves down to where the one before it ended.
    std::uint32_t end = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::uint32_t count = cursor_[g] - runStart_[g];
        if (count == 0) continue;
        if (runStart_[g] != end)
            std::copy(out.begin() + runStart_[g], out.begin() + cursor_[g], out.begin() + end);
        batches_.push_back(DrawBatch{groups[g].mesh, groups[g].material, end, count, 0.0f});
        end += count;
    }
    out.resize(end);
    if (!blobs_.empty()) {
        const auto first = static_cast<std::uint32_t>(out.size());
        out.insert(out.end(), blobs_.begin(), blobs_.end());
        batches_.push_back(DrawBatch{BlobShadowMesh().get(), BlobShadowMaterial().get(), first,
                                     static_cast<std::uint32_t>(blobs_.size()), 0.0f});
    }

    // Sprites: their own quads, tinted per renderer, batched by quad and picture, laid out
    // batch by batch after everything above.
    const std::size_t firstSpriteBatch = batches_.size();
    for (SpriteRenderer* r : RenderRegistry<SpriteRenderer>::items()) {
        if (!Visible(camera, r->gameObject())) continue;
        const Mesh* mesh = r->DrawMesh();
        const Material* material = r->DrawMaterial().get();
        if (!mesh || !material) continue;
        const glm::mat4& model = r->transform()->localToWorldMatrix();
        const glm::vec3 centre = glm::vec3(model * glm::vec4(mesh->boundsCenter(), 1.0f));
        if (!frustum.SphereVisible(centre, mesh->boundsRadius() * MaxScale(model))) {
            ++pass.culled;
            continue;
        }
        sprites_.push_back({SpriteBatchFor(mesh, material, firstSpriteBatch), {model, r->color}});
    }
    if (!sprites_.empty()) {
        for (const SpriteEntry& e : sprites_) ++batches_[e.batch].instanceCount;
        auto spriteOffset = static_cast<std::uint32_t>(out.size());
        cursor_.assign(batches_.size(), 0);
        for (std::size_t i = firstSpriteBatch; i < batches_.size(); ++i) {
            batches_[i].firstInstance = spriteOffset;
            cursor_[i] = spriteOffset;
            spriteOffset += batches_[i].instanceCount;
        }
        out.resize(spriteOffset);
        for (const SpriteEntry& e : sprites_) out[cursor_[e.batch]++] = e.data;
    }

    // Particles: camera-facing quads, one batch per system.
    const glm::mat4 facing = glm::mat4_cast(ct->rotation());
    const Mesh* quad = Mesh::Builtin(PrimitiveType::Quad).get();
    for (ParticleSystem* ps : RenderRegistry<ParticleSystem>::items()) {
        if (ps->particleCount() == 0 || !Visible(camera, ps->gameObject())) continue;
        // A batch of its own even when systems share a material: each keeps its draw order.
        const auto first = static_cast<std::uint32_t>(out.size());
        for (const auto& p : ps->particles()) {
            const float s = ps->SizeOf(p);
            glm::mat4 m = facing;
            m[0] *= s;
            m[1] *= s;
            m[2] *= s;
            m[3] = glm::vec4(p.position, 1.0f);
            out.push_back({m, ps->ColorOf(p)});
        }
        batches_.push_back(DrawBatch{quad, ps->drawMaterial().get(), first,
                                     static_cast<std::uint32_t>(out.size()) - first, 0.0f});
    }
    for (TrailRenderer* t : RenderRegistry<TrailRenderer>::items()) {
        if (!Visible(camera, t->gameObject())) continue;
        const Mesh& strip = t->BuildStrip(pass.eye);
        if (strip.indexCount() == 0) continue;
        batches_.push_back(
            DrawBatch{&strip, t->drawMaterial().get(), static_cast<std::uint32_t>(out.size()), 1, 0.0f});
        out.push_back({glm::mat4(1.0f), colors::white});
    }
    for (TextMesh* tm : RenderRegistry<TextMesh>::items()) {
        if (tm->text.empty() || !Visible(camera, tm->gameObject())) continue;
        const Mesh& mesh = *tm->mesh();
        if (mesh.indexCount() == 0) continue;
        batches_.push_back(DrawBatch{&mesh, tm->drawFont()->material().get(),
                                     static_cast<std::uint32_t>(out.size()), 1, 0.0f});
        out.push_back({tm->transform()->localToWorldMatrix(), tm->color});
    }

    for (DrawBatch& b : batches_) {
        if (b.instanceCount == 0) continue;
        if (b.material->transparent()) {
            b.sortDistance = glm::distance(pass.eye, glm::vec3(pass.instances[b.firstInstance].model[3]));
            pass.transparent.push_back(b);
        } else {
            pass.opaque.push_back(b);
        }
    }
    // Opaque: by queue, then material, so state changes are few. Transparent: by queue, far first.
    // Ties keep the order the batches were made in (their instances were laid out in that order).
    std::sort(pass.opaque.begin(), pass.opaque.end(), [](const DrawBatch& a, const DrawBatch& b) {
        if (a.material->renderQueue != b.material->renderQueue)
            return a.material->renderQueue < b.material->renderQueue;
        if (a.material != b.material) return a.material < b.material;
        return a.firstInstance < b.firstInstance;
    });
    std::sort(pass.transparent.begin(), pass.transparent.end(), [](const DrawBatch& a, const DrawBatch& b) {
        if (a.material->renderQueue != b.material->renderQueue)
            return a.material->renderQueue < b.material->renderQueue;
        if (a.sortDistance != b.sortDistance) return a.sortDistance > b.sortDistance;
        return a.firstInstance < b.firstInstance;
    });
}

}  // namespace engine
