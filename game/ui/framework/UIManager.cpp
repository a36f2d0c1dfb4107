/*
 * Connects the show and hide animations of UI elements to the tween layer, and keeps the registry
 * of screens and popups they report to. Awake resets that registry and installs the hooks before
 * Start launches the size and orientation routines; LateUpdate then watches the UI rectangle and
 * passes a change on as scaling, an orientation check and a size event. Static helpers reach the
 * live manager through instance and fall back or do nothing when it is gone. Screenshots pass from
 * a grab through a shared picture to one PNG path, which the loading, deleting and sharing code
 * also uses.
 */
#include "game/ui/framework/UIManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/render/TextureLibrary.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/services/UrlOpener.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/DataUi.h"
#include "game/data/FileExtend.h"
#include "game/localization/LocalizedManager.h"
#include "game/ui/framework/UIToast.h"

namespace game {

namespace {

// Squared distance below which two measurements of the UI rectangle count as the same.
constexpr float kSameRect = 1e-10f;

// The result stays squared to save a root, so it must be compared with a squared limit: a shift of
// 0.001 gives 1e-6, far above kSameRect, and counts as a change.
float SquaredDistance(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

// Guards against a watcher routine that never settles.
constexpr int kGuardPasses = 1000;

}  // namespace

UIManager::UIScreenRect UIManager::uiScreenRect;

// ---- Properties ----------------------------------------------------------------------------

engine::RectTransform* UIManager::UIContainer() {
    // The rect transform is looked up on the first request and then kept; a handle that has become
    // empty is looked up again. Returns null when no manager is alive.
    if (UIManager* m = instance.get()) {
        if (!m->uiContainer) m->uiContainer = m->GetComponent<engine::RectTransform>();
        return m->uiContainer.get();
    }
    return nullptr;
}

void UIManager::UIContainer(engine::RectTransform* v) {
    if (UIManager* m = instance.get()) m->uiContainer = v;
}

int UIManager::BundleVersion() { return instance ? instance->bundleVersion : DataUi::kNoBuild; }
std::string UIManager::AppId() { return instance ? instance->appIdDROI : std::string("com.brenvik.demo"); }
std::string UIManager::appVersion() { return engine::DeviceInfo::version(); }
std::string UIManager::appVerstionDetail() {
    return "ver " + appVersion() + " build " + std::to_string(BundleVersion());
}
std::string UIManager::urlAndroid() { return "https://play.google.com/store/apps/details?id=" + AppId(); }
std::string UIManager::urlIOS() {
    return "https://apps.apple.com/app/id" + (instance ? instance->appIdIOS : std::string("123456789"));
}

// Maps a height to width ratio to a scale, trying the bands from narrowest to widest, so the order
// of the tests matters. A 1080 x 1920 portrait rectangle has ratio 1.778, fails the 1.67 test,
// passes 1.78 and gets 1.0; the same rectangle in landscape has 0.5625 and gets 1.22. Ratios above
// 2.06 go back to 1.0.
float UIManager::ScaleRatioFor(float r) {
    // The thresholds are compared in double on the widened float, so 1.34f (a hair above 1.34)
    // already falls into the next band.
    const double d = r;
    if (r <= 1.0f) return 1.22f;
    if (d <= 1.34) return 1.12f;
    if (d <= 1.67) return 1.02f;
    if (d <= 1.78) return 1.0f;
    if (r <= 2.0f) return 0.96f;
    if (d <= 2.06) return 0.95f;
    return 1.0f;
}

// Depends on the last measured screenRatio, so UpdateUIScreenRect has to store the new ratio
// before asking for the scale.
float UIManager::scaleRatio() { return ScaleRatioFor(screenRatio); }

// The name comes from the product name alone, so each save goes to the same file: "My Game" gives
// "my_game.png".
std::string UIManager::screenshotFileName() {
    std::string name = engine::DeviceInfo::productName();
    std::replace(name.begin(), name.end(), ' ', '_');
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char can hold for bytes outside ASCII.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name + ".png";
}

std::string UIManager::screenshotPath() {
    return engine::Paths::PersistentDataPath().string() + "/" + screenshotFileName();
}

void UIManager::CurScreen(UIAnimation* v) {
    if (curScreen_.get() == v) return;
    curScreen_ = v;
}

THRONG_ENUM_NAMES(UIManager::Orientation, THRONG_UI_ORIENTATIONS, const char* UIManager::OrientationName,
                  "Unknown")

THRONG_ENUM_NAMES(UIManager::DeviceOrientation, THRONG_UI_DEVICE_ORIENTATIONS,
                  const char* UIManager::DeviceOrientationName, "Unknown")

// ---- Life cycle ----------------------------------------------------------------------------

void UIManager::Awake() {
    instance = this;
    autorotateToLandscape = false;
    // A fresh game: the registry is there from the start, so elements that show themselves in
    // their own Start find it whichever order the starts run in.
    listScreen_.clear();
    // The lists are static and outlive a manager, so entries left by an earlier one have to be
    // dropped here.
    listPopup_.clear();
    curScreen_.reset();
    curPopup_.reset();
    // Together with hasUIScreenRect this forces a fresh measurement: ScreenSizeRoutine does its
    // one pass only while firstPass is set, and LateUpdate skips its comparison until a rectangle
    // is stored.
    firstPass = true;
    hasUIScreenRect = false;
    currentOrientation = Orientation::Unknown;
    // The event is remembered in debugSubscription_ so that OnDestroy unsubscribes from the very
    // one joined here, even if debugModeChanged has been pointed elsewhere since. The second test
    // prevents a double subscription.
    if (debugModeChanged && !debugSubscription_) {
        debugSubscription_ = debugModeChanged;
        debugSubscription_->Add(engine::Bind<&UIManager::HandleDebugModeChanged>(this));
    }
    InitUIAnimation();
}

void UIManager::Start() {
    engine::Time::targetFrameRate(60);
    screenNeverSleeps = true;
#if defined(__ANDROID__)
    // The objects in this list are switched off on this platform, and the link handed to Share
    // becomes the matching store page.
    for (auto& g : androidList)
        if (g) g->SetActive(false);
    shareUrl = urlAndroid();
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    for (auto& g : iOSList)
        if (g) g->SetActive(false);
    shareUrl = urlIOS();
#endif
    const std::string detail = appVerstionDetail();
    for (auto& t : versionBuildTexts)
        if (t) t->text(detail);
    if (takeScreenshot) {
        // Debug mode restored from the last launch is announced before this start: keep it shown.
        takeScreenshot->gameObject()->SetActive(debugModeOn_);
        // The listener is bound to this manager, while the capture it starts runs through the
        // static helpers on whichever manager is the instance.
        takeScreenshot->onClick.AddListener(engine::Bind<&UIManager::TakeScreenshotAndShare>(this));
    }
    StartRoutine(ScreenSizeRoutine());
    StartRoutine(OrientationRoutine());
}

void UIManager::OnDestroy() {
    if (debugSubscription_)
        debugSubscription_->Remove(engine::Bind<&UIManager::HandleDebugModeChanged>(this));
    debugSubscription_ = nullptr;
    // Only the current instance may clear the hooks. If a newer manager has already run Awake, the
    // hooks belong to it, and wiping them would leave its elements without animations.
    if (instance.get() == this) {
        instance.reset();
        UIAnimation::ClearHooks();
    }
}

// The flag is stored even when the button cannot be shown yet, because Start reads it to set the
// button's first state. A report of "off" changes only the flag.
void UIManager::HandleDebugModeChanged(bool on) {
    debugModeOn_ = on;
    if (on && takeScreenshot) takeScreenshot->gameObject()->SetActive(true);
}

// ---- The hooks -----------------------------------------------------------------------------

void UIManager::InitUIAnimation() {
    UIAnimation::startAnchoredPosition2D = startAnchoredPosition2D;
    // The routine hook holds a handle to this manager instead of a raw pointer, so a call that
    // comes after the manager is destroyed drops the routine rather than touching freed memory.
    engine::Handle<UIManager> self(this);
    UIAnimation::StartRoutineHook = [self](engine::Routine routine) {
        if (UIManager* m = self.get()) m->StartRoutine(std::move(routine));
    };
    // Only an element still animating in counts as existing. A screen that is fully shown or
    // already hiding does not block another of the same navigation type, and empty handles are
    // skipped.
    UIAnimation::CheckScreenExist = [](UIAnimation::NavigationType n) {
        return std::any_of(listScreen_.begin(), listScreen_.end(), [n](const engine::Handle<UIAnimation>& e) {
            return e && e->Navigation() == n && e->Status() == UIAnimStatus::IsAnimationShow;
        });
    };
    // The same test as for screens, run over the popup list, so a popup sliding in is not seen by
    // CheckScreenExist.
    UIAnimation::CheckPopupExist = [](UIAnimation::NavigationType n) {
        return std::any_of(listPopup_.begin(), listPopup_.end(), [n](const engine::Handle<UIAnimation>& e) {
            return e && e->Navigation() == n && e->Status() == UIAnimStatus::IsAnimationShow;
        });
    };
    // Registering twice keeps a single list entry, but the element becomes the current screen each
    // time, so showing an older screen again makes it current.
    UIAnimation::AddNewScreen = [](UIAnimation* e) {
        if (std::find(listScreen_.begin(), listScreen_.end(), e) == listScreen_.end())
            listScreen_.emplace_back(e);
        CurScreen(e);
    };
    // Popups follow the same rule in their own list: one entry per element, and the latest
    // registered is the current one.
    UIAnimation::AddNewPopup = [](UIAnimation* e) {
        if (std::find(listPopup_.begin(), listPopup_.end(), e) == listPopup_.end())
            listPopup_.emplace_back(e);
        CurPopup(e);
    };
    UIAnimation::SlideAnim = [](engine::RectTransform* rect, glm::vec2 to, float time, float delay,
                                UIAnimation::Callback onStart, UIAnimation::Callback onDone,
                                engine::Ease ease) {
        // The tween's getter and setter test this handle on each call, so an element destroyed in
        // mid-slide is left alone instead of being written through a dangling pointer.
        engine::Handle<engine::RectTransform> r(rect);
        auto h = engine::Tween::To([r] { return r ? r->anchoredPosition() : glm::vec2(0.0f); },
                                   [r](glm::vec2 v) {
                                       if (r) r->anchoredPosition(v);
                                   },
                                   to, time)
                     .SetTarget(rect)
                     .SetDelay(delay)
                     .SetEase(ease)
                     .SetUpdate(true);
        // Callbacks are attached only when set, because calling an empty std::function throws.
        if (onStart) h.OnStart(std::move(onStart));
        if (onDone) h.OnComplete(std::move(onDone));
    };
    // Works like the slide but drives the group's alpha from its present value to end, so a fade
    // that starts halfway carries on from there without a jump.
    UIAnimation::FadeCanvasAnim = [](engine::CanvasGroup* group, float time, float delay, float end,
                                     UIAnimation::Callback onStart, UIAnimation::Callback onDone,
                                     engine::Ease ease) {
        engine::Handle<engine::CanvasGroup> g(group);
        auto h = engine::Tween::To([g] { return g ? g->alpha() : 0.0f; },
                                   [g](float v) {
                                       if (g) g->alpha(v);
                                   },
                                   end, time)
                     .SetTarget(group)
                     .SetDelay(delay)
                     .SetEase(ease)
                     .SetUpdate(true);
        if (onStart) h.OnStart(std::move(onStart));
        if (onDone) h.OnComplete(std::move(onDone));
    };
    UIAnimation::FadeImageAnim = [](engine::Image* img, float time, float delay, float end,
                                    UIAnimation::Callback onStart, UIAnimation::Callback onDone,
                                    engine::Ease ease) {
        // With no image there is nothing to tween, so the call ends here and neither onStart nor
        // onDone runs.
        if (!img) {
            engine::Log::Error("[UIManager] FadeImageAnim: image NULL");
            return;
        }
        // Tweens already running on this image are ended first; otherwise two fades would write
        // the same alpha in turn. The slide and canvas hooks do not do this.
        engine::Tween::Kill(img);
        engine::Handle<engine::Image> i(img);
        auto h = engine::Tween::To([i] { return i ? i->color().a : 0.0f; },
                                   [i](float v) {
                                       if (!i) return;
                                       // Alpha is changed on a freshly read colour, so red, green
                                       // and blue changes made by other code during the fade are
                                       // kept.
                                       glm::vec4 c = i->color();
                                       c.a = v;
                                       i->color(c);
                                   },
                                   end, time)
                     .SetTarget(img)
                     .SetEase(ease)
                     .SetDelay(delay);
        if (onStart) h.OnStart(std::move(onStart));
        if (onDone) h.OnComplete(std::move(onDone));
    };
    UIAnimation::SoundPlay = [](const std::string& name) {
        engine::Log::Warning("Play sound '" + name + "'");
    };
    // Elements whose parent is no UI element slide relative to the UI root.
    UIAnimation::GetUIParent = [] { return UIContainer(); };
}

// With no manager the routine is dropped and an empty handle comes back. Callbacks held by that
// routine then never run, which applies to all the screenshot calls below.
engine::RoutineHandle UIManager::StartRoutineOnManager(engine::Routine routine) {
    if (UIManager* m = instance.get()) return m->StartRoutine(std::move(routine));
    return {};
}

void UIManager::StopRoutineOnManager(const engine::RoutineHandle& handle) {
    if (UIManager* m = instance.get()) m->StopRoutine(handle);
}

void UIManager::ResetAllUIAnimaion(std::function<void()> actionOnDone) {
    // Copies: a hide may register nothing new, but a callback might.
    const Registry popups = listPopup_;
    const Registry screens = listScreen_;
    // Popups are asked to hide before the screens. Handles are tested one by one because an
    // element may have been destroyed since it registered, or by a callback during this loop.
    for (const auto& p : popups)
        if (p) p->Hide();
    for (const auto& s : screens)
        if (s) s->Hide();
    // Runs as soon as each hide has been requested; nothing here waits for the hide animations to
    // finish.
    if (actionOnDone) actionOnDone();
}

glm::vec2 UIManager::GetPosition(engine::RectTransform* rectTransform, Position position) {
    // Taken before the try block so that the catch below can name the element; it stays empty for
    // a null transform.
    const std::string name =
        rectTransform && rectTransform->gameObject() ? rectTransform->name() : std::string();
    try {
        if (!rectTransform) throw std::runtime_error("no RectTransform");
        engine::RectTransform* parent = rectTransform->parentRect();
        // An element whose parent is no UI element is measured against the UI root, the same
        // choice the GetUIParent hook offers.
        if (!parent) parent = UIContainer();
        bool valid = true;
        // The cast carries the bare number across, so Position and MovePosition must keep the same
        // values for the same places. A number outside the range yields the rest position and
        // clears valid.
        const glm::vec2 p =
            UIAnimation::PositionFor(rectTransform, parent, static_cast<UIAnimation::MovePosition>(position),
                                     startAnchoredPosition2D, valid);
        if (!valid)
            engine::Log::Warning(
                "[UIAnimaion] This should not happen! DoMoveIn in UIAnimator went to the default setting!");
        return p;
    } catch (const std::exception& e) {
        // A null transform or a missing canvas ends up here: the failure is logged and the caller
        // receives (0, 0) instead of an exception.
        engine::Log::Error("[UIAnimaion] GetPosition: " + name + " " + e.what() + "\n");
        return glm::vec2(0.0f);
    }
}

// ---- Screen size and orientation -----------------------------------------------------------

engine::Rect UIManager::WatchedRect() {
    // Without a manager or an assigned uiRect, the whole screen in pixels is watched, with its
    // origin at (0, 0).
    if (UIManager* m = instance.get())
        if (m->uiRect) return m->uiRect->rect();
    return engine::Rect{0.0f, 0.0f, static_cast<float>(engine::Screen::width()),
                        static_cast<float>(engine::Screen::height())};
}

void UIManager::UpdateUIScreenRect() {
    const engine::Rect r = WatchedRect();
    uiScreenRect = UIScreenRect{r.size(), r.position()};
    hasUIScreenRect = true;
    // A rectangle of zero width, as a layout not yet sized may have, gives ratio 0 instead of a
    // division by zero; ScaleRatioFor turns that into 1.22.
    screenRatio = r.width != 0.0f ? r.height / r.width : 0.0f;
    if (UIManager* m = instance.get()) {
        const float s = scaleRatio();
        for (auto& t : m->scaleRatioTransform)
            if (t) t->localScale(glm::vec3(s));
    }
}

// Does its work only when the size or position has moved. The rectangle, ratio and scales are
// updated first, then the orientation, and OnSizeChanged comes last, so its listeners read values
// that already agree with each other.
void UIManager::LateUpdate() {
    const engine::Rect r = WatchedRect();
    if (hasUIScreenRect && SquaredDistance(uiScreenRect.size, r.size()) < kSameRect &&
        SquaredDistance(uiScreenRect.position, r.position()) < kSameRect)
        return;
    UpdateUIScreenRect();
    CheckDeviceOrientation();
    OnSizeChanged.Invoke();
}

// Takes one measurement at the end of the first frame, then clears firstPass, so the next pass of
// the loop ends the routine.
engine::Routine UIManager::ScreenSizeRoutine() {
    for (int pass = 0; pass < kGuardPasses; ++pass) {
        if (!firstPass) co_return;
        co_await engine::WaitForEndOfFrame{};
        UpdateUIScreenRect();
        firstPass = false;
    }
}

engine::Routine UIManager::OrientationRoutine() {
    if (currentOrientation != Orientation::Unknown)
        engine::Log::Info(std::string("DeviceOrientation_") + OrientationName(currentOrientation));
    for (int pass = 0; pass < kGuardPasses; ++pass) {
        if (currentOrientation != Orientation::Unknown) co_return;
        // Checked before waiting, so the orientation is normally known without losing a frame:
        // each branch of CheckDeviceOrientation settles on landscape or portrait.
        CheckDeviceOrientation();
        if (currentOrientation != Orientation::Unknown) co_return;
        co_await engine::NextFrame{};
    }
}

UIManager::DeviceOrientation UIManager::ReadDeviceOrientation() {
    // An installed reader takes precedence over the window's shape. Without one, a square window
    // of 800 x 800 counts as portrait, because the width must be strictly greater.
    if (readDeviceOrientation) return readDeviceOrientation();
    // A desktop window has no sensor: its shape says how the player holds it.
    return engine::Screen::width() > engine::Screen::height() ? DeviceOrientation::LandscapeLeft
                                                              : DeviceOrientation::Portrait;
}

// Folds the device's finer positions into two: both landscape turns count as Landscape, and both
// portrait ones as Portrait.
void UIManager::CheckDeviceOrientation() {
    switch (ReadDeviceOrientation()) {
        case DeviceOrientation::LandscapeLeft:
        case DeviceOrientation::LandscapeRight:
            if (currentOrientation != Orientation::Landscape) ChangeOrientation(Orientation::Landscape);
            break;
        case DeviceOrientation::Portrait:
        case DeviceOrientation::PortraitUpsideDown:
            if (currentOrientation != Orientation::Portrait) ChangeOrientation(Orientation::Portrait);
            break;
        // Any other reading is treated as landscape. ChangeOrientation drops a repeat by itself,
        // though only after writing its log line.
        default:
            ChangeOrientation(Orientation::Landscape);
            break;
    }
}

void UIManager::ChangeOrientation(Orientation value) {
    engine::Log::Info(std::string("OnOrientationChanged: ") + OrientationName(currentOrientation) + " " +
                      OrientationName(value));
    if (value == currentOrientation) return;
    // Stored before the event fires, so a listener that reads currentOrientation, or triggers
    // another check, sees the new value and does not start the same change again.
    currentOrientation = value;
    OnOrientationChanged.Invoke(value);
}

void UIManager::SupportLandScape(bool toggle) {
    autorotateToLandscape = toggle;
    CheckDeviceOrientation();
    // The notice names the device's own reading, such as LandscapeLeft, not the two-way
    // Orientation kept by the manager.
    UIToast::ShowNotice(
        LocalizedManager::Format("base_SupportLandscape", {DeviceOrientationName(ReadDeviceOrientation())}));
}

// ---- Addresses and mail --------------------------------------------------------------------

void UIManager::OpenUrl(const std::string& url) {
    std::string reason;
    if (!engine::UrlOpener::Open(url, &reason)) engine::Log::Error("Unable to open URL: " + reason);
}

// Turns each '+' in the escaped text into "%20", because a plus in a mailto link stands for itself
// and would show up in the mail: "a+b" becomes "a%20b".
std::string UIManager::escapeURL(const std::string& url) {
    std::string escaped = engine::UrlOpener::Escape(url);
    std::string out;
    // Each replacement adds two characters, so the 16 spare bytes cover eight of them before the
    // string has to grow.
    out.reserve(escaped.size() + 16);
    for (char c : escaped) {
        if (c == '+')
            out += "%20";
        else
            out.push_back(c);
    }
    return out;
}

// Builds the whole mailto link without opening it. Subject and body are escaped separately before
// being joined, so that '&', '?' or line breaks inside them cannot split the link; the addresses
// go in as they are.
std::string UIManager::FeedbackLink(const std::string& data) {
    using engine::DeviceInfo;
    const std::string subject = escapeURL("Feedback from " + DeviceInfo::productName());
    std::string body = "Please enter your message here\n\n\n\n\n";
    body += data;
    body += "!!! Please DO NOT modify this: \n";
    body += appVerstionDetail();
    body += "\nDevice Model: " + DeviceInfo::deviceModel();
    body += "\nSystem Memory: " + std::to_string(DeviceInfo::systemMemorySize());
    body += "\nGraphics Memory: " + std::to_string(DeviceInfo::graphicsMemorySize());
    body += "\nGraphics Name: " + DeviceInfo::graphicsDeviceName();
    body += "\nGraphics Vendor: " + DeviceInfo::graphicsDeviceVendor();
    body += "\nGraphics Version: " + DeviceInfo::graphicsDeviceVersion();
    const std::string to = instance ? instance->email : std::string();
    const std::string cc = instance ? instance->emailCC : std::string();
    std::string link = "mailto:" + to;
    // The first field after the address takes '?' and later ones '&', so the subject's separator
    // depends on whether a cc comes before it.
    link += cc.empty() ? "?subject=" + subject : "?cc=" + cc + "&subject=" + subject;
    link += "&body=" + escapeURL(body);
    return link;
}

void UIManager::Feedback(const std::string& data) {
    const std::string link = FeedbackLink(data);
    std::string reason;
    if (!engine::UrlOpener::Open(link, &reason)) engine::Log::Error("Unable to open URL: " + reason);
}

// ---- Screenshots and sharing ---------------------------------------------------------------

void UIManager::TakeScreenShot(float delayTime, bool save, std::function<void(bool)> onDone,
                               bool destroyOnDone) {
    StartRoutineOnManager(TakeScreenShotRoutine(delayTime, save, std::move(onDone), destroyOnDone));
}

engine::Routine UIManager::TakeScreenShotRoutine(float delayTime, bool save, std::function<void(bool)> onDone,
                                                 bool destroyOnDone) {
    // The delay comes first and the end of the frame second, so the grab sees a completely drawn
    // frame.
    co_await engine::WaitForSeconds(delayTime);
    co_await engine::WaitForEndOfFrame{};
    Screenshot shot;
    if (!ScreenGrabber::Grab(shot)) {
        // Nothing is drawn headless; keep no stale picture and tell whoever waits.
        screenshotTexture_ = Screenshot{};
        engine::Log::Warning("TakeScreenShot: nothing was drawn to capture");
    } else {
        screenshotTexture_ = std::move(shot);
    }
    // Saving runs as a separate routine and reads the picture from screenshotTexture_. After a
    // failed grab that picture is empty, so the saver reports false to onDone.
    if (save) StartRoutineOnManager(SaveScreenShotRoutine(std::move(onDone), destroyOnDone));
}

void UIManager::SaveScreenShot(std::function<void(bool)> onDone, bool destroyOnDone) {
    StartRoutineOnManager(SaveScreenShotRoutine(std::move(onDone), destroyOnDone));
}

engine::Routine UIManager::SaveScreenShotRoutine(std::function<void(bool)> onDone, bool destroyOnDone) {
    if (screenshotTexture_.empty()) {
        // With no picture the routine simply ends; report it so a caller waiting on it goes on.
        if (onDone) onDone(false);
        co_return;
    }
    co_await engine::WaitForEndOfFrame{};
    // The result is carried out of the try block so that onDone runs after it; an exception thrown
    // by the callback is then not mistaken for a failed write.
    bool ok = false;
    try {
        const std::string path = screenshotPath();
        std::string error;
        if (!ScreenGrabber::WritePng(screenshotTexture_, path, &error)) throw std::runtime_error(error);
        engine::Log::Info("DOSaveScreenShot: " + path);
        // The picture is released only after a successful write; after a failure it stays in
        // memory, so SaveScreenShot can try again.
        if (destroyOnDone) screenshotTexture_ = Screenshot{};
        ok = true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("DOSaveScreenShot: ") + e.what());
    }
    if (onDone) onDone(ok);
}

engine::SpriteRef UIManager::SpriteScreenshotInGame() {
    // The buffer must hold exactly four bytes per pixel, for instance 1920 x 1080 x 4 = 8294400,
    // or the texture would be filled with too little or too much. The width is widened first so
    // the product is not computed in int.
    if (screenshotTexture_.empty() ||
        screenshotTexture_.rgba.size() !=
            static_cast<std::size_t>(screenshotTexture_.width) * screenshotTexture_.height * 4)
        return nullptr;
    auto texture = std::make_shared<engine::Texture2D>(screenshotTexture_.width, screenshotTexture_.height);
    texture->pixels() = screenshotTexture_.rgba;
    texture->name(kScreenshotTextureId);
    texture->wrapMode = engine::WrapMode::Clamp;
    texture->Apply();
    // The sprite below refers to its texture by id rather than by pointer, so the texture has to
    // be registered under that id for the sprite to be drawn.
    engine::TextureLibrary::Register(kScreenshotTextureId, texture);
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = "Screenshot";
    sprite->texture = kScreenshotTextureId;
    sprite->rect =
        engine::Rect{0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    sprite->pivot = {0.5f, 0.5f};
    sprite->pixelsPerUnit = 100.0f;
    return sprite;
}

// Loads the saved file, not the picture in memory. The callback also runs with a null sprite if
// the loader delivers one.
void UIManager::GetScreenShot(std::function<void(engine::SpriteRef)> sprite) {
    engine::Log::Info(" GetScreenShot");
    StartRoutineOnManager(FileExtend::DOLoadSprite("file://" + screenshotPath(),
                                                   [sprite = std::move(sprite)](engine::SpriteRef s) {
                                                       // The file is read again at its first draw: an older
                                                       // copy may be remembered under its name.
                                                       if (s) engine::TextureLibrary::Unregister(s->texture);
                                                       if (sprite) sprite(std::move(s));
                                                   }));
}

// The work is queued on the main thread dispatcher, so the file and picture may still be there
// when this returns. The error_code overloads keep a failed delete from throwing inside the queue.
void UIManager::DelScreenShot() {
    engine::MainThreadDispatcher::Enqueue([] {
        std::error_code ec;
        const std::filesystem::path p = screenshotPath();
        if (std::filesystem::exists(p, ec)) std::filesystem::remove(p, ec);
        screenshotTexture_ = Screenshot{};
        engine::TextureLibrary::Unregister(kScreenshotTextureId);
    });
}

// Saves with no delay and keeps the picture in memory afterwards. Sharing follows whether or not
// the save worked, since ShareScreenshotInGame looks for the file itself.
void UIManager::TakeScreenshotAndShare() {
    TakeScreenShot(
        0.0f, true, [](bool) { ShareScreenshotInGame("Screenshot", ""); }, false);
}

// Shares the file already on disk, even one from an earlier capture, and takes a new one only when
// there is none.
void UIManager::ShareScreenshotInGame(const std::string& subject, const std::string& shareDescription) {
    std::error_code ec;
    if (std::filesystem::exists(screenshotPath(), ec))
        Share(subject, subject, shareDescription, screenshotPath(), "image/png", shareUrl);
    else
        TakeAndShareScreenshot(subject, shareDescription);
}

// The two routines meet only through the file: one writes it while the other polls for it.
void UIManager::TakeAndShareScreenshot(const std::string& subject, const std::string& description) {
    StartRoutineOnManager(CaptureToFile());
    StartRoutineOnManager(WaitAndShare(subject, description));
}

engine::Routine UIManager::CaptureToFile() {
    co_await engine::WaitForEndOfFrame{};
    Screenshot shot;
    std::string error;
    // WritePng is reached only after a successful grab. If the grab fails nothing is written or
    // logged, and WaitAndShare ends without sharing.
    if (ScreenGrabber::Grab(shot) && !ScreenGrabber::WritePng(shot, screenshotPath(), &error))
        engine::Log::Error("TakeAndShareScreenshot: " + error);
}

// The strings are taken by value because the routine goes on after its caller has returned, when
// references to the caller's text could dangle.
engine::Routine UIManager::WaitAndShare(std::string subject, std::string description) {
    float elapsed = 0.0f;
    std::error_code ec;
    while (!std::filesystem::exists(screenshotPath(), ec) && elapsed <= 1.0f) {
        elapsed += engine::Time::deltaTime();
        co_await engine::WaitForSeconds(0.1);
    }
    // The loop ends either because the file appeared or because the wait ran out, so the file is
    // tested once more before sharing.
    if (std::filesystem::exists(screenshotPath(), ec))
        Share(subject, subject, description, screenshotPath(), "image/png", shareUrl);
}

void UIManager::Share(const std::string&, const std::string&, const std::string&, const std::string&,
                      const std::string&, const std::string&) {
    engine::Log::Info("No sharing set up for this platform.");
}

}  // namespace game
