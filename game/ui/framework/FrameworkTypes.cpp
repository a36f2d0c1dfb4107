// What a scene file can set on the UI framework's components.
#include "game/ui/framework/FrameworkTypes.h"

#include "engine/content/Registry.h"
#include "game/gameplay/events/TouchPanelEventScript.h"
#include "game/ui/framework/PopupMes.h"
#include "game/ui/framework/UIAnimation.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIToast.h"

namespace game {

void ThrongRegister_UIAnimationEnums();  // named by THRONG_USE
// Registers the enums by hand, as they are not components of their own. The function's name has to
// keep its prefix, because THRONG_USE(UIAnimationEnums) below refers to it.
void ThrongRegister_UIAnimationEnums() {
    using R = engine::ComponentRegistry;
    using A = UIAnimation;
    // Each list in a scope of its own: two of them name a None.
    {
        using enum A::Type;
        // The entries come from the same list macro as the header provides, so a value added to
        // that list is registered without a change here. The string is the enum's registered name
        // and is separate from its C++ name.
        R::RegisterEnum<A::Type>("UIAnimationType", {THRONG_UI_ANIMATION_TYPES(THRONG_ENUM_PAIR)});
    }
    {
        using enum A::MovePosition;
        R::RegisterEnum<A::MovePosition>("UIAnimationMovePosition",
                                         {THRONG_UI_MOVE_POSITIONS(THRONG_ENUM_PAIR)});
    }
    {
        using enum A::NavigationType;
        R::RegisterEnum<A::NavigationType>("UIAnimationNavigation",
                                           {THRONG_UI_NAVIGATION_TYPES(THRONG_ENUM_PAIR)});
    }
}

// Each string is the name a scene file uses, and the pointer beside it is the member that receives
// the value. Renaming a member only needs the pointer changed; changing a string cuts off the
// scenes that still use the old one.
THRONG_COMPONENT(UIAnimation, field("navigation", &UIAnimation::navigation),
                 field("dontPlayWithParent", &UIAnimation::dontPlayWithParent),
                 field("hideAtStart", &UIAnimation::hideAtStart), field("hideAtEnd", &UIAnimation::hideAtEnd),
                 field("animationAtStart", &UIAnimation::animationAtStart),
                 field("animationIn", &UIAnimation::animationIn), field("startPos", &UIAnimation::startPos),
                 field("timeAnimationIn", &UIAnimation::timeAnimationIn),
                 field("timeDelayIn", &UIAnimation::timeDelayIn),
                 field("animationOut", &UIAnimation::animationOut), field("endPos", &UIAnimation::endPos),
                 field("timeAnimationOut", &UIAnimation::timeAnimationOut),
                 field("timeDelayOut", &UIAnimation::timeDelayOut));

// A member left out of this list cannot be set from a scene and keeps the value its class gives
// it.
THRONG_COMPONENT(UIManager, field("uiContainer", &UIManager::uiContainer),
                 field("bundleVersion", &UIManager::bundleVersion),
                 field("versionBuildTexts", &UIManager::versionBuildTexts),
                 field("appIdDROI", &UIManager::appIdDROI), field("appIdIOS", &UIManager::appIdIOS),
                 field("email", &UIManager::email), field("emailCC", &UIManager::emailCC),
                 field("takeScreenshot", &UIManager::takeScreenshot),
                 field("androidList", &UIManager::androidList), field("iOSList", &UIManager::iOSList),
                 field("scaleRatioTransform", &UIManager::scaleRatioTransform),
                 field("uiRect", &UIManager::uiRect));

// Notification, error and unlock have both an icon and a sound field, while loading and tip have
// an icon only. A new kind of toast with its own icon or sound needs its fields added here as
// well.
THRONG_COMPONENT(UIToast, field("mainTransform", &UIToast::mainTransform),
                 field("contentTransform", &UIToast::contentTransform),
                 field("contentStartPos", &UIToast::contentStartPos), field("contents", &UIToast::contents),
                 field("horizontalLayoutGroup", &UIToast::horizontalLayoutGroup),
                 field("closeButton", &UIToast::closeButton), field("message", &UIToast::message),
                 field("deActive", &UIToast::deActive), field("iconImage", &UIToast::iconImage),
                 field("iconLoading", &UIToast::iconLoading),
                 field("iconNotification", &UIToast::iconNotification),
                 field("iconError", &UIToast::iconError), field("iconUnlock", &UIToast::iconUnlock),
                 field("iconTip", &UIToast::iconTip), field("soundNotification", &UIToast::soundNotification),
                 field("soundError", &UIToast::soundError), field("soundUnlock", &UIToast::soundUnlock));

// Each button and its label are separate fields, so a scene has to set both for confirm and for
// cancel.
THRONG_COMPONENT(PopupMes, field("title", &PopupMes::title), field("message", &PopupMes::message),
                 field("confirmButton", &PopupMes::confirmButton),
                 field("confirmLabel", &PopupMes::confirmLabel),
                 field("cancelButton", &PopupMes::cancelButton),
                 field("cancelLabel", &PopupMes::cancelLabel));

// Has no fields to set; it is registered so that a scene can place it by name.
THRONG_COMPONENT(TouchPanelEventScript);

// Has one line for each registration above, the enums included. A component registered in this
// file also needs its line here, and the call has to come before a scene that uses these types is
// loaded.
void RegisterFrameworkTypes() {
    THRONG_USE(UIAnimationEnums);
    THRONG_USE(UIAnimation);
    THRONG_USE(UIManager);
    THRONG_USE(UIToast);
    THRONG_USE(PopupMes);
    THRONG_USE(TouchPanelEventScript);
}

}  // namespace game
