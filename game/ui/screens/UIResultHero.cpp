/*
 * Builds a posing hero and films it into a texture shown by this object's Image. Awake makes the
 * texture, points the camera at it and calls BuildHero, which lifts the model part out of a
 * sleeping crowd member and records the rest positions of body and camera. LateUpdate then moves
 * the camera by the body's drift from that rest, while OnEnable and OnDisable switch hero and
 * camera together. If the build fails, hero_ stays empty and the other methods test for that.
 */
#include "game/ui/screens/UIResultHero.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextureLibrary.h"
#include "engine/ui/Image.h"
#include "game/ui/screens/UIGameOver.h"

namespace game {

THRONG_COMPONENT(UIResultHero, field("model", &UIResultHero::model),
                 field("modelPart", &UIResultHero::modelPart), field("spot", &UIResultHero::spot),
                 field("heroCamera", &UIResultHero::heroCamera), field("screen", &UIResultHero::screen),
                 field("textureWidth", &UIResultHero::textureWidth),
                 field("textureHeight", &UIResultHero::textureHeight));

namespace {
int nextTextureNumber = 0;
constexpr float kFollowRate = 6.0f;  // per second: the camera closes most of a gap in half a second
}  // namespace

void UIResultHero::Awake() {
    texture_ = engine::RenderTexture::Create(std::max(textureWidth, 16), std::max(textureHeight, 16), 24);
    texture_->name("ResultHero");
    // The running number gives each hero its own id, so two of them do not register under the same
    // one.
    textureId_ = "rendertexture/ResultHero/" + std::to_string(++nextTextureNumber);
    engine::TextureLibrary::Register(textureId_, texture_);
    if (auto* image = gameObject()->GetComponent<engine::Image>()) {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = "ResultHero";
        sprite->texture = textureId_;
        // The size is read back from the texture, since the fields may have been raised to the
        // minimum of 16.
        sprite->rect = engine::Rect{0.0f, 0.0f, static_cast<float>(texture_->width()),
                                    static_cast<float>(texture_->height())};
        image->sprite(std::move(sprite));
    } else {
        engine::Log::Warning("UIResultHero: " + gameObject()->name() + " has no Image to show the hero on");
    }
    if (heroCamera) {
        heroCamera->targetTexture = texture_;
        // A clear background: the panel shows around the hero.
        heroCamera->clearFlags = engine::CameraClearFlags::SolidColor;
        heroCamera->backgroundColor = engine::colors::clear;
    } else {
        engine::Log::Warning("UIResultHero: no camera films the hero");
    }
    BuildHero();
}

void UIResultHero::BuildHero() {
    if (!model || !spot) {
        engine::Log::Warning("UIResultHero: no model or no spot for the hero");
        return;
    }
    // The whole crowd member is made asleep (an inactive holder), so its gameplay parts never
    // wake; only its model part moves to the spot and wakes there.
    engine::GameObject* holder = engine::GameObject::Create("HeroMould", spot->gameObject()->scene());
    holder->SetActive(false);
    engine::GameObject* member = model->Instantiate(holder->transform());
    engine::Transform* part = member ? member->transform()->Find(modelPart) : nullptr;
    if (!part) {
        engine::Log::Error("UIResultHero: " + model->name() + " has no part \"" + modelPart + "\"");
        engine::Destroy(holder);
        return;
    }
    // The part must leave the holder before the holder is destroyed, or it would go with the rest
    // of the member.
    part->SetParent(spot.get(), false);
    part->localPosition(glm::vec3(0.0f));
    part->localRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    engine::Destroy(holder);
    hero_ = part->gameObject();
    hero_->name("Hero");
    animator_ = hero_->GetComponent<engine::Animator>();
    if (animator_) {
        animator_->updateMode =
            engine::AnimatorUpdateMode::UnscaledTime;  // slow motion is the road's, not the screen's
        if (screen) screen->charAnim = animator_.get();
    } else {
        engine::Log::Warning("UIResultHero: " + model->name() + " has no animator: the hero stands still");
    }
    // Whether this object is on already decides if the hero starts awake; later changes come
    // through OnEnable and OnDisable.
    hero_->SetActive(isActiveAndEnabled());
    // Measured only once the part stands on the spot, because LateUpdate takes every later drift
    // from these two positions.
    restCentre_ = BodyCentre();
    if (heroCamera) cameraRest_ = heroCamera->transform()->position();
}

glm::vec3 UIResultHero::BodyCentre() const {
    engine::GameObject* hero = hero_.get();
    if (!hero) return spot ? spot->position() : glm::vec3(0.0f);
    // Started inside out, so the first corner replaces both limits.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    bool any = false;
    for (engine::MeshRenderer* r : hero->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        const engine::Mesh* mesh = r->mesh().get();
        if (!mesh) continue;
        const glm::vec3 a = mesh->boundsMin(), b = mesh->boundsMax();
        // The bits of `corner` pick the low or high side per axis: 5 takes high x, low y, high z.
        // All eight are needed because a turned part can have its extreme at any of them.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local((corner & 1) ? b.x : a.x, (corner & 2) ? b.y : a.y,
                                  (corner & 4) ? b.z : a.z);
            const glm::vec3 world = r->transform()->TransformPoint(local);
            lo = glm::min(lo, world);
            hi = glm::max(hi, world);
            any = true;
        }
    }
    // Corners from y 0 to 1.8 give a middle at 0.9; a hero without meshes falls back to its own
    // position.
    return any ? (lo + hi) * 0.5f : hero->transform()->position();
}

// The camera keeps the body's middle where it frames a standing hero, easing after it (real time)
// so a fall still reads as a fall.
void UIResultHero::LateUpdate() {
    engine::Camera* camera = heroCamera.get();
    if (!camera || !hero_) return;
    // If the body's middle sinks from y 1.0 to 0.3, the camera aims for 0.7 below its rest.
    const glm::vec3 target = cameraRest_ + (BodyCentre() - restCentre_);
    // The exponential makes the easing independent of the frame rate: a 1/60 s frame closes about
    // 9.5 % of the gap, and two of them as much as one of 1/30 s.
    const float k = 1.0f - std::exp(-kFollowRate * engine::Time::unscaledDeltaTime());
    engine::Transform* t = camera->transform();
    t->position(glm::mix(t->position(), target, k));
}

void UIResultHero::Show(bool on) {
    if (hero_) hero_->SetActive(on);
    if (heroCamera) heroCamera->enabled(on);
}

void UIResultHero::OnEnable() {
    // Each result starts framed on the hero standing, whatever the last one left.
    if (heroCamera && hero_) heroCamera->transform()->position(cameraRest_);
    Show(true);
}

void UIResultHero::OnDisable() { Show(false); }

void UIResultHero::OnDestroy() {
    if (!textureId_.empty()) engine::TextureLibrary::Unregister(textureId_);
    if (heroCamera && heroCamera->targetTexture == texture_) heroCamera->targetTexture = nullptr;
    // The screen's animator is cleared only if it is still this hero's, so one set by someone else
    // stays.
    if (screen && animator_ && screen->charAnim.get() == animator_.get()) screen->charAnim = nullptr;
    // The hero hangs under `spot`, not directly under this object, so it is destroyed here
    // explicitly.
    if (hero_) engine::Destroy(hero_.get());
}

}  // namespace game
