// Registrations of the renderer's components and materials; its assets load through RenderAssetLoaders.
#include "engine/content/Registry.h"
#include "engine/content_types/AssetLoaders.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/content_types/HumanoidBuilder.h"
#include "engine/content_types/MeshShape.h"
#include "engine/content_types/SceneRenderSettings.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Gradient.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

void ThrongRegister_MeshShape();  // named by THRONG_USE
// Written out by hand because content spells the shapes in lower case ("box") while the
// enumerators are capitalised (Box). THRONG_ENUM is given the enumerators alone, with no separate
// strings.
void ThrongRegister_MeshShape() {
    ComponentRegistry::RegisterEnum<MeshShape>("MeshShape", {{"none", MeshShape::None},
                                                             {"box", MeshShape::Box},
                                                             {"sphere", MeshShape::Sphere},
                                                             {"capsule", MeshShape::Capsule},
                                                             {"cylinder", MeshShape::Cylinder},
                                                             {"plane", MeshShape::Plane},
                                                             {"quad", MeshShape::Quad}});
}

// These enums are the types of fields further down, such as a camera's clearFlags, a material's
// blend and a particle system's stopAction.
THRONG_ENUM(CameraClearFlags, SolidColor, Depth, Nothing);
THRONG_ENUM(BlendMode, Opaque, AlphaBlend, Additive);
THRONG_ENUM(ParticleShape, Sphere, Cone);
THRONG_ENUM(ParticleStopAction, None, Disable, Destroy);
THRONG_ENUM(TextAlignment, Left, Center, Right);

// A backgroundColor given here does not last if the scene has a SceneRenderSettings with
// setClearColor on and this is the main camera: its Apply writes clearColor over it.
THRONG_COMPONENT(Camera, field("fieldOfView", &Camera::fieldOfView),
                 field("nearClipPlane", &Camera::nearClipPlane), field("farClipPlane", &Camera::farClipPlane),
                 field("backgroundColor", &Camera::backgroundColor), field("clearFlags", &Camera::clearFlags),
                 field("rect", &Camera::rect), field("depth", &Camera::depth),
                 field("cullingMask", &Camera::cullingMask));

THRONG_COMPONENT(Light, field("color", &Light::color), field("intensity", &Light::intensity));

// Shared by every renderer that names the same file, so they batch together.
THRONG_STRUCT(Material, field("color", &Material::color), field("mainTexture", &Material::mainTexture),
              field("mainTextureOffset", &Material::mainTextureOffset),
              field("mainTextureScale", &Material::mainTextureScale), field("lit", &Material::lit),
              field("fog", &Material::fog), field("doubleSided", &Material::doubleSided),
              field("blend", &Material::blend), field("alphaCutoff", &Material::alphaCutoff),
              field("renderQueue", &Material::renderQueue));

// Content gives a shape name instead of a mesh, and the pair of functions converts it. Writing
// "sphere" gives MeshShape::Sphere, which is 2, so MeshOfShape takes table entry 1 and returns the
// shared sphere mesh. Writing "none" sets a null mesh. Reading goes back through ShapeOfMesh, so a
// mesh that is not built in reads as None, and storing that value again would clear it. The
// material goes through sharedMaterial, so renderers given the same material object keep sharing
// it.
THRONG_COMPONENT(MeshRenderer,
                 property(
                     "mesh", [](const MeshRenderer& r) { return ShapeOfMesh(r.mesh().get()); },
                     [](MeshRenderer& r, MeshShape s) { r.mesh(MeshOfShape(s)); }),
                 property(
                     "material", [](const MeshRenderer& r) { return r.sharedMaterial(); },
                     [](MeshRenderer& r, std::shared_ptr<Material> m) { r.sharedMaterial(std::move(m)); }),
                 field("color", &MeshRenderer::color), field("blobShadow", &MeshRenderer::blobShadow),
                 field("blobShadowSize", &MeshRenderer::blobShadowSize));

// HumanoidBuilder uses these values in Awake and does not look at them again, so they must be set
// before the object wakes; changing color afterwards does not recolour the body. ragdollLayer
// matters only with ragdoll on, and a negative value leaves each part on the layer it has.
THRONG_COMPONENT(HumanoidBuilder, field("color", &HumanoidBuilder::color),
                 field("material", &HumanoidBuilder::material),
                 field("blobShadow", &HumanoidBuilder::blobShadow),
                 field("ragdoll", &HumanoidBuilder::ragdoll),
                 field("ragdollLayer", &HumanoidBuilder::ragdollLayer));

// The sprite is set through its accessors, while the colour and the flips are written straight
// into the members.
THRONG_COMPONENT(SpriteRenderer, THRONG_PROPERTY(SpriteRenderer, sprite),
                 field("color", &SpriteRenderer::color), field("flipX", &SpriteRenderer::flipX),
                 field("flipY", &SpriteRenderer::flipY));

THRONG_ENUM(GradientMode, Blend, Fixed);
// Colour and alpha have separate key lists, each key with its own time, so a gradient can fade at
// other moments than those at which it changes hue, and the two lists can differ in length.
THRONG_STRUCT(GradientColorKey, field("color", &GradientColorKey::color),
              field("time", &GradientColorKey::time));
THRONG_STRUCT(GradientAlphaKey, field("alpha", &GradientAlphaKey::alpha),
              field("time", &GradientAlphaKey::time));
// Built from the two key structs and the mode enum above, which is why those are registered ahead
// of it.
THRONG_STRUCT(Gradient, field("colorKeys", &Gradient::colorKeys), field("alphaKeys", &Gradient::alphaKeys),
              field("mode", &Gradient::mode));

THRONG_STRUCT(MinMax, field("min", &MinMax::min), field("max", &MinMax::max));

void ThrongRegister_ParticleBurst();  // named by THRONG_USE
// Burst is nested inside ParticleSystem, and a name with :: in it cannot form the end of a
// function name like this one. The registration is therefore written out, and content knows the
// type by the flat name "ParticleBurst".
void ThrongRegister_ParticleBurst() {
    ComponentRegistry::RegisterStruct<ParticleSystem::Burst>("ParticleBurst",
                                                             field("time", &ParticleSystem::Burst::time),
                                                             field("count", &ParticleSystem::Burst::count));
}

// Emission has two sources side by side: rateOverTime, and bursts, a list whose entries carry the
// time and count registered just above. The "shape" and "stopAction" values use the enums near the
// top.
THRONG_COMPONENT(
    ParticleSystem, field("duration", &ParticleSystem::duration), field("loop", &ParticleSystem::loop),
    field("playOnAwake", &ParticleSystem::playOnAwake), field("maxParticles", &ParticleSystem::maxParticles),
    field("startLifetime", &ParticleSystem::startLifetime), field("startSpeed", &ParticleSystem::startSpeed),
    field("startSize", &ParticleSystem::startSize), field("startColor", &ParticleSystem::startColor),
    field("gravityModifier", &ParticleSystem::gravityModifier),
    field("stopAction", &ParticleSystem::stopAction), field("rateOverTime", &ParticleSystem::rateOverTime),
    field("bursts", &ParticleSystem::bursts), field("shape", &ParticleSystem::shape),
    field("shapeRadius", &ParticleSystem::shapeRadius), field("shapeAngle", &ParticleSystem::shapeAngle),
    field("colorOverLifetime", &ParticleSystem::colorOverLifetime),
    field("endColor", &ParticleSystem::endColor), field("endSize", &ParticleSystem::endSize),
    field("material", &ParticleSystem::material));

// Width and colour are given as a start and an end value, so the look of a trail is set by two
// pairs and not by a gradient.
THRONG_COMPONENT(TrailRenderer, field("time", &TrailRenderer::time),
                 field("startWidth", &TrailRenderer::startWidth), field("endWidth", &TrailRenderer::endWidth),
                 field("startColor", &TrailRenderer::startColor), field("endColor", &TrailRenderer::endColor),
                 field("minVertexDistance", &TrailRenderer::minVertexDistance),
                 field("emitting", &TrailRenderer::emitting), field("material", &TrailRenderer::material));

// A font is named by its .ttf path and opened by the loader that RegisterRenderAssetLoaders adds,
// with the same fixed size argument of 48 for each file; characterSize is a separate setting on
// the text itself.
THRONG_COMPONENT(TextMesh, field("text", &TextMesh::text), field("characterSize", &TextMesh::characterSize),
                 field("lineSpacing", &TextMesh::lineSpacing), field("anchor", &TextMesh::anchor),
                 field("alignment", &TextMesh::alignment), field("color", &TextMesh::color),
                 field("font", &TextMesh::font));

// clearColor has no effect unless setClearColor is on. The fog colour and distances are copied to
// RenderSettings even while fog is off.
THRONG_COMPONENT(SceneRenderSettings, field("ambientLight", &SceneRenderSettings::ambientLight),
                 field("fog", &SceneRenderSettings::fog), field("fogColor", &SceneRenderSettings::fogColor),
                 field("fogStartDistance", &SceneRenderSettings::fogStartDistance),
                 field("fogEndDistance", &SceneRenderSettings::fogEndDistance),
                 field("setClearColor", &SceneRenderSettings::setClearColor),
                 field("clearColor", &SceneRenderSettings::clearColor));

// Each type defined above has its line here, so a new type needs both its definition and a call.
// Helper types come before their users: the enums before Camera and Material, the gradient keys
// before Gradient, the burst before ParticleSystem.
void RegisterRenderContentTypes() {
    ThrongRegister_MeshShape();
    THRONG_USE(CameraClearFlags);
    THRONG_USE(BlendMode);
    THRONG_USE(ParticleShape);
    THRONG_USE(ParticleStopAction);
    THRONG_USE(TextAlignment);
    THRONG_USE(Camera);
    THRONG_USE(Light);
    THRONG_USE(Material);
    THRONG_USE(MeshRenderer);
    THRONG_USE(HumanoidBuilder);
    THRONG_USE(SpriteRenderer);
    THRONG_USE(GradientMode);
    THRONG_USE(GradientColorKey);
    THRONG_USE(GradientAlphaKey);
    THRONG_USE(Gradient);
    THRONG_USE(MinMax);
    ThrongRegister_ParticleBurst();
    THRONG_USE(ParticleSystem);
    THRONG_USE(TrailRenderer);
    THRONG_USE(TextMesh);
    THRONG_USE(SceneRenderSettings);

    // Fields such as mainTexture and font name files, and these loaders turn the paths into
    // Texture2D and Font objects. Material has no loader among them: it is a data asset, read
    // through the fields registered above.
    RegisterRenderAssetLoaders();
}

}  // namespace engine
