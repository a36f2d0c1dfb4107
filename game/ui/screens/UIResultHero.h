#pragma once
// The result screen's hero: a crowd member (the `modelPart` of the crowd's `model` prefab, with its
// body and its animator) standing on `spot` in a small studio out of sight of the road, filmed by
// `heroCamera` into a texture that this object's Image shows. The hero and its camera are on only
// while this object is, so the studio costs nothing during play. The hero's animator becomes the
// result screen's charAnim: the screen's "Victory" and "Defeat" play on it, on real time. The
// camera follows the body's middle, so a hero who falls down lies in the middle of the frame.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

namespace game {

class UIGameOver;

class UIResultHero : public engine::Component {
public:
    // ---- Designer fields.
    std::shared_ptr<const engine::Prefab> model;  // the crowd member the hero is made from
    std::string modelPart = "Model";              // its child that carries the body and animator
    engine::Handle<engine::Transform> spot;       // where the hero stands, facing its camera
    engine::Handle<engine::Camera> heroCamera;
    engine::Handle<UIGameOver> screen;  // whose charAnim the hero's animator becomes
    int textureWidth = 480;
    int textureHeight = 600;

    engine::GameObject* hero() const { return hero_.get(); }
    engine::Animator* animator() const { return animator_.get(); }
    const std::shared_ptr<engine::RenderTexture>& texture() const { return texture_; }
    const std::string& textureId() const { return textureId_; }
    // The middle of the hero's body in the world: the centre of its parts' bounds.
    glm::vec3 BodyCentre() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;
    std::string typeName() const override { return "UIResultHero"; }

private:
    void BuildHero();
    void Show(bool on);

    engine::Handle<engine::GameObject> hero_;
    engine::Handle<engine::Animator> animator_;
    std::shared_ptr<engine::RenderTexture> texture_;
    std::string textureId_;
    glm::vec3 restCentre_{0.0f};  // the body's middle as it stands on the spot
    glm::vec3 cameraRest_{0.0f};  // where the designer put the camera for that
};

}  // namespace game
