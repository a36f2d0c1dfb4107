#pragma once
// The game's one toast: a bar with an icon and a line of text that slides in, stays for a while
// and slides out. Four kinds (loading, notification, error, unlock), each with its icon and sound;
// a loading toast also raises a cover that blocks the screen while it is up. A new message
// replaces the one on screen with a quick fade.
//
//   UIToast::ShowNotice("Let's GOOOO");          // 3 s
//   UIToast::ShowError("Don't do that!");        // 5 s
//   UIToast::ShowLoading("Loading...", 3, {});   // cover up while shown
//   UIToast::Hide(true);                         // away at the next frame
//
// The time left counts on the game clock, so a toast stays up while the game is paused; its
// slides run on the real clock so it still comes and goes in a pause.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EnumList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIAnimStatus.h"

namespace game {

#define THRONG_UI_TOAST_TYPES(X) X(Loading, 0) X(Notification, 1) X(Error, 2) X(Unlock, 3)

class UIToast : public engine::Component {
public:
    enum class ToastType : std::int32_t { THRONG_UI_TOAST_TYPES(THRONG_ENUM_MEMBER) };

    // ---- Designer fields.
    engine::Handle<engine::RectTransform> mainTransform;
    engine::Handle<engine::RectTransform> contentTransform;
    engine::Handle<engine::RectTransform> contentStartPos;
    engine::Handle<engine::CanvasGroup> contents;
    engine::Handle<engine::HorizontalLayoutGroup> horizontalLayoutGroup;
    engine::Handle<engine::Button> closeButton;
    engine::Handle<engine::Text> message;
    engine::Handle<engine::GameObject> deActive;
    engine::Handle<engine::Image> iconImage;
    engine::SpriteRef iconLoading, iconNotification, iconError, iconUnlock, iconTip;
    std::string soundNotification, soundError, soundUnlock;
    int indexTest = 0;

    // ---- One toast per game.
    static inline engine::Handle<UIToast> instance;
    static inline float elapsedTime = 0.0f;
    static inline ToastType toastType = ToastType::Notification;
    static inline UIAnimStatus Status = UIAnimStatus::IsHide;
    // Plays a named sound; the sound manager takes this over. Until then it goes to the UI's
    // sound hook.
    static inline std::function<void(const std::string&)> PlaySound;

    // ---- Anyone's way in.
    static void ShowNotice(const std::string& mes);
    static void ShowError(const std::string& mes);
    static void ShowUnlock(const std::string& mes, engine::SpriteRef sprite);
    static void ShowLoading(const std::string& mes, float timeAutoHide, engine::SpriteRef icon);
    static void Show(const std::string& mes, engine::SpriteRef icon, ToastType type, float timeAutoHide);
    // Ends the toast's time now; the toast leaves at the next frame.
    static void Hide(bool active);
    static engine::SpriteRef IconNotification();
    static engine::SpriteRef IconError();
    static engine::SpriteRef IconUnlock();
    static engine::SpriteRef IconTip();

    // ---- On the component.
    void Show(const std::string& mes, ToastType type, float timeAutoHide, engine::SpriteRef icon,
              std::string soundEffect);
    void Show(const std::string& mes) { Show(mes, ToastType::Notification, 3.0f, nullptr, ""); }
    // Hides the toast unless it is a loading one.
    void Close();
    // Debug button: cycles through a few sample messages.
    void Test();

    static const char* ToastTypeName(ToastType type);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "UIToast"; }

private:
    void ShowText(bool hasText);
    engine::Routine AutoHide(bool active);
    static bool Ready(const char* what);

    engine::RoutineHandle autoHide_;
    engine::TweenHandle slideOut_;
};

}  // namespace game
