#pragma once
// The user interface as a whole: installs the hooks every UIAnimation animates through, keeps the
// registry of screens and popups (with the current one of each), watches the UI rectangle and the
// orientation, and offers small services: opening addresses, the feedback mail, screenshots.
// One per game, on the UI root object.
//
//   UIManager::listPopup()               every popup that has played, in order
//   UIManager::CurScreen()               the screen that played last (shown or hidden)
//   UIManager::ResetAllUIAnimaion(done)  hides every popup, then every screen
//   UIManager::instance->OpenUrl(url)    http, https and mailto only, never through a shell
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/EnumList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/ScreenGrabber.h"
#include "game/ui/framework/UIAnimation.h"

namespace game {

#define THRONG_UI_ORIENTATIONS(X) X(Landscape, 0) X(Portrait, 1) X(Unknown, 2)
#define THRONG_UI_DEVICE_ORIENTATIONS(X) \
    X(Unknown)                           \
    X(Portrait)                          \
    X(PortraitUpsideDown)                \
    X(LandscapeLeft)                     \
    X(LandscapeRight)                    \
    X(FaceUp)                            \
    X(FaceDown)

class UIManager : public engine::Component {
public:
    enum class Position : std::int32_t {
        ParentPosition = 0,
        LocalPosition = 1,
        TopScreenEdge = 2,
        RightScreenEdge = 3,
        BottomScreenEdge = 4,
        LeftScreenEdge = 5,
    };
    enum class Orientation : std::int32_t { THRONG_UI_ORIENTATIONS(THRONG_ENUM_MEMBER) };
    // What the device says about how it is held.
    enum class DeviceOrientation : std::int32_t { THRONG_UI_DEVICE_ORIENTATIONS(THRONG_ENUM_MEMBER) };

    struct UIScreenRect {
        glm::vec2 size = glm::vec2(0.0f);
        glm::vec2 position = glm::vec2(0.0f);
    };
    using ScreenSizeChangedDelegate = engine::Notification<>;
    using OrientationChangedDelegate = engine::Notification<Orientation>;
    using Registry = std::vector<engine::Handle<UIAnimation>>;

    // ---- Designer fields.
    engine::Handle<engine::RectTransform> uiContainer;
    int bundleVersion = 100000;
    std::vector<engine::Handle<engine::Text>> versionBuildTexts;
    std::string appIdDROI = "com.brenvik.demo";
    std::string appIdIOS = "123456789";
    std::string email;
    std::string emailCC;
    engine::Handle<engine::Button> takeScreenshot;
    std::vector<engine::Handle<engine::GameObject>> androidList;
    std::vector<engine::Handle<engine::GameObject>> iOSList;
    std::vector<engine::Handle<engine::Transform>> scaleRatioTransform;
    // The rectangle whose size and position are watched; when none is set, the screen's.
    engine::Handle<engine::RectTransform> uiRect;

    // ---- One per game.
    static inline engine::Handle<UIManager> instance;
    static inline std::string shareUrl = "https://example.com/";
    static inline glm::vec2 startAnchoredPosition2D{0.0f, 0.0f};
    static inline ScreenSizeChangedDelegate OnSizeChanged;
    static inline OrientationChangedDelegate OnOrientationChanged;
    static inline bool firstPass = true;
    static inline bool hasUIScreenRect = false;
    static UIScreenRect uiScreenRect;
    static inline float screenRatio = 1.78f;
    static inline Orientation currentOrientation = Orientation::Unknown;
    // Whether the device may turn to landscape on its own, and whether the screen may sleep.
    static inline bool autorotateToLandscape = false;
    static inline bool screenNeverSleeps = false;
    // How the device is held; on a desktop the window's shape decides. Tests replace it.
    static inline std::function<DeviceOrientation()> readDeviceOrientation;

    // ---- Properties.
    static engine::RectTransform* UIContainer();
    static void UIContainer(engine::RectTransform* v);
    static int BundleVersion();
    static std::string AppId();
    static std::string appVersion();
    static std::string appVerstionDetail();
    static std::string urlAndroid();
    static std::string urlIOS();
    static float scaleRatio();
    // The scale ratio for a height / width ratio `r`.
    static float ScaleRatioFor(float r);
    static std::string screenshotFileName();
    static std::string screenshotPath();
    static UIAnimation* CurScreen() { return curScreen_.get(); }
    static void CurScreen(UIAnimation* v);
    static UIAnimation* CurPopup() { return curPopup_.get(); }
    static void CurPopup(UIAnimation* v) { curPopup_ = v; }
    static Registry& listScreen() { return listScreen_; }
    static Registry& listPopup() { return listPopup_; }
    // The last captured screen (empty when none).
    static const Screenshot& screenshotTexture() { return screenshotTexture_; }
    static void screenshotTexture(Screenshot v) { screenshotTexture_ = std::move(v); }

    // ---- Operations.
    void InitUIAnimation();
    static void ResetAllUIAnimaion(std::function<void()> actionOnDone = nullptr);
    static glm::vec2 GetPosition(engine::RectTransform* rectTransform, Position position);
    static void UpdateUIScreenRect();
    static void CheckDeviceOrientation();
    static void ChangeOrientation(Orientation value);
    static DeviceOrientation ReadDeviceOrientation();
    static engine::RoutineHandle StartRoutineOnManager(engine::Routine routine);
    static void StopRoutineOnManager(const engine::RoutineHandle& handle);
    void SupportLandScape(bool toggle);
    void OpenUrl(const std::string& url);
    static std::string escapeURL(const std::string& url);
    // The mail link Feedback opens.
    static std::string FeedbackLink(const std::string& data);
    static void Feedback(const std::string& data);
    // Debug mode on shows the screenshot button (off hides nothing).
    void HandleDebugModeChanged(bool on);
    // Where the debug switch is announced. The overlay sits above this layer, so the game's
    // installation points this at its notification; each UI manager subscribes when it wakes.
    static inline engine::Notification<bool>* debugModeChanged = nullptr;

    static void TakeScreenShot(float delayTime, bool save, std::function<void(bool)> onDone,
                               bool destroyOnDone);
    static void SaveScreenShot(std::function<void(bool)> onDone, bool destroyOnDone);
    // The last captured screen as a sprite over all of it (pivot at its centre, 100 pixels a
    // unit), its picture under kScreenshotTextureId; none when nothing has been captured.
    static engine::SpriteRef SpriteScreenshotInGame();
    // Loads the saved screenshot file and hands it to `sprite` as a sprite (none when it fails).
    static void GetScreenShot(std::function<void(engine::SpriteRef)> sprite);
    static constexpr const char* kScreenshotTextureId = "screenshot/ingame";
    static void DelScreenShot();
    void TakeScreenshotAndShare();
    static void ShareScreenshotInGame(const std::string& subject, const std::string& shareDescription);
    static void TakeAndShareScreenshot(const std::string& subject, const std::string& description);
    static void Share(const std::string& title, const std::string& shareSubject,
                      const std::string& shareMessage, const std::string& filePath,
                      const std::string& fileType, const std::string& url);
    static void CallSocialShareAdvanced(const std::string& subject, const std::string& message,
                                        const std::string& img, const std::string& url) {
        (void)subject, (void)message, (void)img, (void)url;
    }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    std::string typeName() const override { return "UIManager"; }

    static const char* OrientationName(Orientation o);
    static const char* DeviceOrientationName(DeviceOrientation o);

private:
    static engine::Rect WatchedRect();
    engine::Routine ScreenSizeRoutine();
    engine::Routine OrientationRoutine();
    static engine::Routine TakeScreenShotRoutine(float delayTime, bool save, std::function<void(bool)> onDone,
                                                 bool destroyOnDone);
    static engine::Routine SaveScreenShotRoutine(std::function<void(bool)> onDone, bool destroyOnDone);
    static engine::Routine CaptureToFile();
    static engine::Routine WaitAndShare(std::string subject, std::string description);

    static inline engine::Handle<UIAnimation> curScreen_;
    static inline engine::Handle<UIAnimation> curPopup_;
    static inline Registry listScreen_;
    static inline Registry listPopup_;
    static inline Screenshot screenshotTexture_;
    engine::Notification<bool>* debugSubscription_ = nullptr;
    bool debugModeOn_ = false;  // as last heard
};

}  // namespace game
