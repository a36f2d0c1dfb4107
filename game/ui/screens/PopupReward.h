#pragma once
// The gift popup: a wrapped gift that shakes, bursts and shows what was inside, with a claim
// button. Two faces: the gift, then the reward; it closes itself a moment after a claim.
//
//   PopupReward::Show(claim, hidden, "daily gift", "Open it!", nullptr, coinSprite, /*autoSelect=*/false);
//   PopupReward::Show(claim, selected, "bonus", "", /*autoSelect=*/true);   // a coin gift, opens itself
#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIAnimation.h"

namespace game {

class PopupReward : public engine::Component {
public:
    using Callback = std::function<void()>;

    // ---- Designer fields.
    engine::Handle<UIAnimation> anim;
    engine::Handle<engine::GameObject> giftCanvas;
    engine::Handle<engine::Image> giftCover;
    engine::SpriteRef giftSpriteDefault;
    engine::SpriteRef coinSpriteDefault;
    engine::Handle<engine::Transform> giftTransform;
    engine::Handle<engine::Animator> giftAnimator;  // triggers "Highlight" and "Idle"
    engine::Handle<engine::GameObject> titleDesGroup;
    engine::Handle<engine::Text> titleReward;
    engine::Handle<engine::Text> descriptionReward;
    engine::Handle<engine::GameObject> rewardCanvas;
    engine::Handle<engine::Transform> rewardTransform;
    engine::Handle<engine::ParticleSystem> rewardParticle;
    engine::Handle<engine::Image> imageReward;
    engine::Handle<engine::Button> claimButton;
    engine::Handle<engine::Button> claimByAdsButton;
    engine::Handle<engine::Button> selectButton;
    engine::Handle<engine::Button> closeButton;
    Callback onClaim;  // set by Show
    Callback onHide;   // set by Show
    bool autoSelect = false;
    float timeHideOnClaim = 0.25f;

    static inline engine::Handle<PopupReward> instance;

    engine::Transform* GiftTransform() const { return giftTransform.get(); }
    engine::Transform* RewardTransform() const { return rewardTransform.get(); }

    // Fills the popup and shows it; see the top. An empty title or description is hidden.
    static void Show(Callback onClaim, Callback onHide, const std::string& title,
                     const std::string& description, engine::SpriteRef spriteCover,
                     engine::SpriteRef spriteReward, bool autoSelect);
    // A coin gift: the coin as its cover, no picture of the reward; `onSelect` runs when it closes.
    static void Show(Callback onClaim, Callback onSelect, const std::string& title,
                     const std::string& description, bool autoSelect);

    // Runs the hide callback, then hides the popup.
    void Hide();
    // Opens the gift: it shakes for three times `timeAnimation`, then the reward comes out.
    void Claim(float timeAnimation);
    void Claim() { Claim(0.25f); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "PopupReward"; }

private:
    void Open(Callback claim, Callback hide, const std::string& title, const std::string& description,
              engine::SpriteRef spriteCover, engine::SpriteRef spriteReward, bool autoSelect);
    void PressClaimByAds();
    void Reveal(float timeAnimation);

    bool wired_ = false;
};

}  // namespace game
