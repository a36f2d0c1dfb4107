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

std::uint32_t FrameBuilder::BatchFor(const Mesh* mesh, const Material* material) {
    Slot& slot = lookup_[Key{mesh, material}];
    if (slot.pass != passNumber_) {
        slot.pass = passNumber_;
        slot.batch = static_cast<std::uint32_t>(batches_.size());
        DrawBatch b;
        b.mesh = mesh;
        b.material = material;
        batches_.push_back(b);
    }
    return slot.batch;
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
    pass.instances.clear();
    pass.culled = 0;
    // Keys of meshes long gone pile up (cut pieces come and go): start afresh now and then.
    if (lookup_.size() > 4 * batches_.size() + 256) lookup_.clear();
    ++passNumber_;
    batches_.clear();
    entries_.clear();

    const Frustum frustum(pass.viewProjection);
    const Mesh* blobMesh = BlobShadowMesh().get();
    const Material* blobMaterial = BlobShadowMaterial().get();

    // Mesh renderers and their shadows: one entry per instance, tagged with its batch.
    const Mesh* lastMesh = nullptr;
    const Material* lastMaterial = nullptr;
    std::uint32_t lastBatch = 0;
    for (MeshRenderer* r : RenderRegistry<MeshRenderer>::items()) {
        const GameObject* g = r->gameObject();
        if (!Visible(camera, g)) continue;
        const glm::mat4 model = r->transform()->localToWorldMatrix();
        const Mesh* mesh = r->mesh().get();
        const Material* material = r->sharedMaterial().get();
        if (mesh && material && mesh->indexCount() > 0) {
            const glm::vec3 centre = glm::vec3(model * glm::vec4(mesh->boundsCenter(), 1.0f));
            if (frustum.SphereVisible(centre, mesh->boundsRadius() * MaxScale(model))) {
                if (mesh != lastMesh || material != lastMaterial) {
                    lastBatch = BatchFor(mesh, material);
                    lastMesh = mesh;
                    lastMaterial = material;
                }
                entries_.push_back({lastBatch, {model, r->color}});
            } else {
                ++pass.culled;
            }
        }
        if (r->blobShadow) {
            const float size = r->blobShadowSize * glm::length(glm::vec3(model[0]));
            const glm::vec3 at = glm::vec3(model[3]) + glm::vec3(0.0f, 0.02f, 0.0f);
            if (frustum.SphereVisible(at, size)) {
                const glm::mat4 m =
                    glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(size, 1.0f, size));
                entries_.push_back({BatchFor(blobMesh, blobMaterial), {m, colors::white}});
            }
        }
    }

    // Sprites: their own quads, tinted per renderer, batched by quad and picture.
    for (SpriteRenderer* r : RenderRegistry<SpriteRenderer>::items()) {
        if (!Visible(camera, r->gameObject())) continue;
        const Mesh* mesh = r->DrawMesh();
        const Material* material = r->DrawMaterial().get();
        if (!mesh || !material) continue;
        const glm::mat4 model = r->transform()->localToWorldMatrix();
        const glm::vec3 centre = glm::vec3(model * glm::vec4(mesh->boundsCenter(), 1.0f));
        if (!frustum.SphereVisible(centre, mesh->boundsRadius() * MaxScale(model))) {
            ++pass.culled;
            continue;
        }
        entries_.push_back({BatchFor(mesh, material), {model, r->color}});
    }

    // Particles: camera-facing quads, one batch per system.
    const glm::mat4 facing = glm::mat4_cast(ct->rotation());
    const Mesh* quad = Mesh::Builtin(PrimitiveType::Quad).get();
    for (ParticleSystem* ps : RenderRegistry<ParticleSystem>::items()) {
        if (ps->particleCount() == 0 || !Visible(camera, ps->gameObject())) continue;
        // A batch of its own even when systems share a material: each keeps its draw order.
        const auto batch = static_cast<std::uint32_t>(batches_.size());
        batches_.push_back(DrawBatch{quad, ps->drawMaterial().get(), 0, 0, 0.0f});
        for (const auto& p : ps->particles()) {
            const float s = ps->SizeOf(p);
            glm::mat4 m = facing;
            m[0] *= s;
            m[1] *= s;
            m[2] *= s;
            m[3] = glm::vec4(p.position, 1.0f);
            entries_.push_back({batch, {m, ps->ColorOf(p)}});
        }
    }
    for (TrailRenderer* t : RenderRegistry<TrailRenderer>::items()) {
        if (!Visible(camera, t->gameObject())) continue;
        const Mesh& strip = t->BuildStrip(pass.eye);
        if (strip.indexCount() == 0) continue;
        const auto batch = static_cast<std::uint32_t>(batches_.size());
        batches_.push_back(DrawBatch{&strip, t->drawMaterial().get(), 0, 0, 0.0f});
        entries_.push_back({batch, {glm::mat4(1.0f), colors::white}});
    }
    for (TextMesh* tm : RenderRegistry<TextMesh>::items()) {
        if (tm->text.empty() || !Visible(camera, tm->gameObject())) continue;
        const Mesh& mesh = *tm->mesh();
        if (mesh.indexCount() == 0) continue;
        const auto batch = static_cast<std::uint32_t>(batches_.size());
        batches_.push_back(DrawBatch{&mesh, tm->drawFont()->material().get(), 0, 0, 0.0f});
        entries_.push_back({batch, {tm->transform()->localToWorldMatrix(), tm->color}});
    }

    // Lay the instances out batch by batch.
    cursor_.assign(batches_.size(), 0);
    for (const Entry& e : entries_) ++batches_[e.batch].instanceCount;
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < batches_.size(); ++i) {
        batches_[i].firstInstance = offset;
        cursor_[i] = offset;
        offset += batches_[i].instanceCount;
    }
    pass.instances.resize(entries_.size());
    for (const Entry& e : entries_) pass.instances[cursor_[e.batch]++] = e.data;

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
    // Ties keep the batches' order (their first instances rise with it): a stable sort without
    // std::stable_sort's heap buffer.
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
