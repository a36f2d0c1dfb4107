/*
 * Drives a gift popup through one shared instance. The static Show calls look that instance up and
 * hand over to Open, which fills the texts and pictures, stores the two callbacks and starts the
 * show animation. When the popup is to open itself, that animation's callback leads on to Claim,
 * whose shake ends in Reveal, which in turn books the closing Hide. These later steps hold a
 * handle to the popup and test it before use, so destroying the popup midway simply ends the
 * chain.
 */
#include "game/ui/screens/PopupReward.h"

#include <algorithm>
#include <cctype>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/audio/SoundManager.h"
#include "game/localization/LocalizedManager.h"
#include "game/ui/framework/UIVibrate.h"
#include "game/util/TransformExtend.h"

namespace game {

// The two callbacks are not listed because Show supplies them. autoSelect is listed, yet Open
// overwrites it with its argument, so a value from content lasts only until the first Show.
THRONG_COMPONENT(
    PopupReward, field("anim", &PopupReward::anim), field("giftCanvas", &PopupReward::giftCanvas),
    field("giftCover", &PopupReward::giftCover), field("giftSpriteDefault", &PopupReward::giftSpriteDefault),
    field("coinSpriteDefault", &PopupReward::coinSpriteDefault),
    field("giftTransform", &PopupReward::giftTransform), field("giftAnimator", &PopupReward::giftAnimator),
    field("titleDesGroup", &PopupReward::titleDesGroup), field("titleReward", &PopupReward::titleReward),
    field("descriptionReward", &PopupReward::descriptionReward),
    field("rewardCanvas", &PopupReward::rewardCanvas),
    field("rewardTransform", &PopupReward::rewardTransform),
    field("rewardParticle", &PopupReward::rewardParticle), field("imageReward", &PopupReward::imageReward),
    field("claimButton", &PopupReward::claimButton),
    field("claimByAdsButton", &PopupReward::claimByAdsButton),
    field("selectButton", &PopupReward::selectButton), field("closeButton", &PopupReward::closeButton),
    field("autoSelect", &PopupReward::autoSelect), field("timeHideOnClaim", &PopupReward::timeHideOnClaim));

namespace {

// An empty handle is skipped, so a layout may leave parts out.
void SetActive(const engine::Handle<engine::GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}
// Switches the whole object that carries the component. For a GameObject handle both overloads fit
// and the plain one above wins, being no template.
template <class C>
void SetActive(const engine::Handle<C>& c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

}  // namespace

void PopupReward::Awake() {
    instance = this;
    if (rewardParticle) {
        engine::Transform* particle = rewardParticle->transform();
        // As a sibling of the popup the burst no longer depends on the popup's own object being
        // active.
        particle->SetParent(transform()->parent(), false);
        particle->localPosition(glm::vec3(0.0f));
    }
}

void PopupReward::Start() {
    // Both the engine and Open call this. Without the guard the listeners would be added twice,
    // and one press of Close would run Hide two times.
    if (wired_) return;
    wired_ = true;
    if (claimByAdsButton)
        claimByAdsButton->onClick.AddListener(engine::Bind<&PopupReward::PressClaimByAds>(this));
    if (selectButton) selectButton->onClick.AddListener(engine::Bind<&PopupReward::Hide>(this));
    if (closeButton) closeButton->onClick.AddListener(engine::Bind<&PopupReward::Hide>(this));
}

void PopupReward::OnDestroy() {
    // Another popup may have taken the slot in its own Awake; only the current holder may empty
    // it.
    if (instance.get() == this) instance.reset();
}

void PopupReward::Show(Callback onClaim, Callback onHide, const std::string& title,
                       const std::string& description, engine::SpriteRef spriteCover,
                       engine::SpriteRef spriteReward, bool autoSelect) {
    PopupReward* p = instance.get();
    // With no popup around both callbacks are dropped without being run, so a caller must not wait
    // for either.
    if (!p) {
        engine::Log::Warning("[PopupReward] instance NULL: " + title);
        return;
    }
    p->Open(std::move(onClaim), std::move(onHide), title, description, std::move(spriteCover),
            std::move(spriteReward), autoSelect);
}

void PopupReward::Show(Callback onClaim, Callback onSelect, const std::string& title,
                       const std::string& description, bool autoSelect) {
    PopupReward* p = instance.get();
    // onSelect takes the place of the hide callback. A missing instance is passed on as a null
    // cover, and the other Show then logs it.
    Show(std::move(onClaim), std::move(onSelect), title, description, p ? p->coinSpriteDefault : nullptr,
         nullptr, autoSelect);
}

void PopupReward::Open(Callback claim, Callback hide, const std::string& title,
                       const std::string& description, engine::SpriteRef spriteCover,
                       engine::SpriteRef spriteReward, bool select) {
    Start();  // wire the buttons even if the popup has not started yet (it may be inactive)
    if (titleReward) {
        titleReward->text(LocalizedManager::Upper(title));
        titleReward->gameObject()->SetActive(!title.empty());
    }
    if (descriptionReward) {
        descriptionReward->text(description);
        descriptionReward->gameObject()->SetActive(!description.empty());
    }
    // Decided once for two uses: the cover picture here and the animator trigger later, "Idle" for
    // a given cover and "Highlight" for the default gift.
    const bool hasCover = spriteCover != nullptr;
    if (giftCover) {
        giftCover->sprite(hasCover ? spriteCover : giftSpriteDefault);
        giftCover->gameObject()->SetActive(true);
    }
    if (imageReward) {
        // Without a reward picture the old sprite stays set, but its object is switched off, so it
        // cannot show.
        if (spriteReward) imageReward->sprite(spriteReward);
        imageReward->gameObject()->SetActive(spriteReward != nullptr);
    }
    // The popup is reused, and an earlier Reveal left it on the reward face; this turns it back to
    // the gift.
    SetActive(giftCanvas, true);
    SetActive(rewardCanvas, false);
    onClaim = std::move(claim);
    onHide = std::move(hide);
    autoSelect = select;
    // A claim needs a callback to run, and a popup that opens itself offers no way to select or
    // close.
    SetActive(claimByAdsButton, onClaim != nullptr);
    SetActive(claimButton, false);
    SetActive(selectButton, !autoSelect);
    SetActive(closeButton, !autoSelect);
    // The automatic claim starts from the animation's callback, so without an animation the work
    // ends here.
    if (!anim) return;
    engine::Handle<PopupReward> self(this);
    anim->Show(
        nullptr,
        [self, hasCover] {
            if (!self) return;
            if (self->giftAnimator) self->giftAnimator->SetTrigger(hasCover ? "Idle" : "Highlight");
            if (self->autoSelect) self->Claim(0.25f);
        },
        true);
}

void PopupReward::PressClaimByAds() {
    // No advertisement in this game: the claim is given at once.
    if (onClaim) onClaim();
}

void PopupReward::Hide() {
    // The callback runs before the hide animation starts, and also when there is no animation at
    // all.
    if (onHide) onHide();
    if (anim) anim->Hide();
}

// With timeAnimation 0.25 the shake lasts 0.75 s; the reward then grows for 0.25 s. The buttons go
// off first so that no press can come in during the shake.
void PopupReward::Claim(float timeAnimation) {
    UIVibrate::Vibrate();
    SetActive(claimButton, false);
    SetActive(claimByAdsButton, false);
    SetActive(selectButton, false);
    SetActive(closeButton, false);
    if (!giftTransform) {
        Reveal(timeAnimation);
        return;
    }
    // Clears tweens already on the gift, so that two shakes do not pull at the same transform.
    engine::Tween::Kill(giftTransform.get());
    engine::Handle<PopupReward> self(this);
    engine::ShakePosition(*giftTransform, 3.0f * timeAnimation, 10.0f, 10, 90.0f, /*snapping=*/true,
                          /*fadeOut=*/true)
        .SetUpdate(true)
        .OnComplete([self, timeAnimation] {
            if (self) self->Reveal(timeAnimation);
        });
}

void PopupReward::Reveal(float timeAnimation) {
    SoundManager::Play("sfx_unlock");
    SetActive(giftCanvas, false);
    if (rewardParticle) rewardParticle->Play();
    // Size and place are set while the reward canvas is still off, so the reward first appears at
    // half size where the gift was. Local positions are copied, which matches on screen only if
    // both parents line up.
    if (rewardTransform) {
        engine::Transform* reward = rewardTransform.get();
        engine::Tween::Kill(reward);
        TransformExtend::SetScale(*reward, 0.5f);
        if (giftTransform) reward->localPosition(giftTransform->localPosition());
    }
    SetActive(rewardCanvas, true);
    if (rewardTransform) {
        engine::ScaleTo(*rewardTransform, 1.0f, timeAnimation).SetUpdate(true);
        engine::LocalMoveYTo(*rewardTransform, 150.0f, timeAnimation).SetUpdate(true);
    }
    engine::Handle<PopupReward> self(this);
    // The wait counts from here, not from the end of the growth. At the defaults both take 0.25 s;
    // a longer timeAnimation needs a longer timeHideOnClaim, or hiding starts while the reward
    // still grows.
    engine::Tween::DelayedCall(
        timeHideOnClaim,
        [self] {
            if (self) self->Hide();
        },
        /*unscaled=*/true);
}

}  // namespace game
