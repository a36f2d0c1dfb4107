#include "game/ui/screens/UIResultHero.h"

#include <algorithm>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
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
}

void UIResultHero::Awake() {
    texture_ = engine::RenderTexture::Create(std::max(textureWidth, 16), std::max(textureHeight, 16), 24);
    texture_->name("ResultHero");
    textureId_ = "rendertexture/ResultHero/" + std::to_string(++nextTextureNumber);
    engine::TextureLibrary::Register(textureId_, texture_);
    if (auto* image = gameObject()->GetComponent<engine::Image>()) {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = "ResultHero";
        sprite->texture = textureId_;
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
    hero_->SetActive(isActiveAndEnabled());
}

void UIResultHero::Show(bool on) {
    if (hero_) hero_->SetActive(on);
    if (heroCamera) heroCamera->enabled(on);
}

void UIResultHero::OnEnable() { Show(true); }

void UIResultHero::OnDisable() { Show(false); }

void UIResultHero::OnDestroy() {
    if (!textureId_.empty()) engine::TextureLibrary::Unregister(textureId_);
    if (heroCamera && heroCamera->targetTexture == texture_) heroCamera->targetTexture = nullptr;
    if (screen && animator_ && screen->charAnim.get() == animator_.get()) screen->charAnim = nullptr;
    if (hero_) engine::Destroy(hero_.get());
}

}  // namespace game
