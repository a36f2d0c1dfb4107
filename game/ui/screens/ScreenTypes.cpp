/*
 * Holds a single function that mentions the screen component types by name, for the sake of
 * linking.
 */
#include "game/ui/screens/ScreenTypes.h"

#include "engine/content/Registry.h"

namespace game {

// A new component type used by screen content needs its own line here, or the linker may drop its
// registration.
void RegisterScreenTypes() {
    THRONG_USE(CoinManager);
    THRONG_USE(UILevelLabel);
    THRONG_USE(ParticleLockAt);
    THRONG_USE(PopupReward);
    THRONG_USE(TransformTween);
    THRONG_USE(UIGameOver);
    THRONG_USE(UIInGame);
    THRONG_USE(UIInfo);
    THRONG_USE(UILanguageButton);
    THRONG_USE(UILoadGame);
    THRONG_USE(UIMainScreen);
    THRONG_USE(UIPerfectToast);
    THRONG_USE(UIPurse);
    THRONG_USE(UIResultHero);
    THRONG_USE(UIReward);
    THRONG_USE(UIScore);
    THRONG_USE(ScoreManager);
    THRONG_USE(UISettingsPopup);
    THRONG_USE(UITextNumber);
}

}  // namespace game
