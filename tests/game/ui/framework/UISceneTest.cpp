// A small UI built in code as a scene would hold it: the UI manager, a main screen that slides in
// from the left, a popup that fades, a toast, and the full-screen touch panel. Everything goes
// through the hooks the manager installs and the real pointer routing.
#include <gtest/gtest.h>

#include "engine/input/SyntheticInput.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/gameplay/events/TouchPanelEventScript.h"
#include "tests/game/ui/framework/UiFrameworkFixture.h"

namespace uitest {
namespace {

using game::TouchPanelEventScript;
using game::UIToast;
using S = UIAnimStatus;
using Nav = UIAnimation::NavigationType;
using MP = UIAnimation::MovePosition;

using SceneTest = FrameworkWorld;

// Walks three kinds of element through a whole show and hide in one world, driving them only by
// public calls and by running frames. The waits are chosen so that each animation has ended before
// its status is read, so a longer animation needs a longer wait here.
TEST_F(SceneTest, AScreenAPopupAndAToastShowAndHideThroughTheManager) {
    AddManager();
    // Main screen: full size, slides in from the left, with a title that fades in after it.
    UIAnimation& screen = Element("UIMainScreen", manager->gameObject(), Nav::Screen);
    // The slide begins one screen width to the left, so the width of 1080 set here is what makes
    // the expected starting x equal to -1080 further down.
    engine::RectTransform::Of(screen.gameObject())->sizeDelta({1080, 1920});
    screen.animationIn = UIAnimation::Type::SlideIn;
    screen.animationOut = UIAnimation::Type::SlideOut;
    screen.startPos = MP::LeftScreenEdge;
    screen.endPos = MP::LeftScreenEdge;
    // The title is a child of the screen and is never shown or hidden directly. Its status follows
    // only from what is done to its parent.
    UIAnimation& title = Element("Title", screen.gameObject());
    // Exit popup.
    UIAnimation& popup = Element("PopupExit", manager->gameObject(), Nav::Popup);
    // Toast.
    engine::GameObject& toastRoot = Box("Toast", manager->gameObject(), {1080, 200});
    engine::GameObject& bar = Box("Bar", &toastRoot, {900, 120});
    auto& toast = toastRoot.Add<UIToast>();
    toast.contentTransform = engine::RectTransform::Of(&bar);
    toast.contents = &bar.Add<engine::CanvasGroup>();
    toast.message = &Box("Message", &bar, {700, 80}).Add<engine::Text>();
    // The first frame lets the new components start before anything is shown. The fields above are
    // set before it, so they are in place when the components start.
    world.Step(1);

    std::vector<S> screenRoad;
    // The recorder goes in after the first frame, so the list holds only what the calls below
    // cause.
    screen.OnStatusChanged = [&](S s) { screenRoad.push_back(s); };
    int shown = 0, hidden = 0;
    // Only the second callback counts. The position is checked before any frame runs, which means
    // Show has to place the screen at its starting edge within the call itself.
    screen.Show(
        nullptr, [&] { ++shown; }, true);
    EXPECT_TRUE(Near(screen.rectTransform()->anchoredPosition(), {-1080, 0})) << "enters from the left edge";
    // This wait has to cover the slide of the screen and also the fade of its title.
    world.RunFor(0.6);
    EXPECT_EQ(screen.Status(), S::IsShow);
    EXPECT_EQ(title.Status(), S::IsShow);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(UIManager::CurScreen(), &screen);

    popup.Show(true);
    world.RunFor(0.3);
    EXPECT_EQ(popup.Status(), S::IsShow);
    EXPECT_FLOAT_EQ(popup.canvasGroup()->alpha(), 1.0f);

    UIToast::ShowNotice("Let's GOOOO");
    world.RunFor(0.3);
    EXPECT_EQ(UIToast::Status, S::IsShow);

    // The reset must reach both the popup and the screen, as no other call hides the popup.
    UIManager::ResetAllUIAnimaion(nullptr);
    screen.Hide([&] { ++hidden; });  // already hiding: waits, then finds it hidden
    world.RunFor(0.5);
    EXPECT_EQ(popup.Status(), S::IsHide);
    EXPECT_EQ(screen.Status(), S::IsHide);
    EXPECT_EQ(title.Status(), S::IsHide);
    EXPECT_EQ(hidden, 0) << "a hide that finds nothing to do never calls back";
    EXPECT_FALSE(screen.gameObject()->activeSelf());
    // The exact list also proves that the second Hide added no step: one way in, one way out, with
    // no repeated status.
    EXPECT_EQ(screenRoad, (std::vector<S>{S::IsAnimationShow, S::IsShow, S::IsAnimationHide, S::IsHide}));
    // The screen and the popup are each listed once under their own kind. The title, made without
    // a navigation type, is in neither list.
    EXPECT_EQ(UIManager::listScreen().size(), 1u);
    EXPECT_EQ(UIManager::listPopup().size(), 1u);
    // The reset leaves the toast to its own clock. A notice lasts 3 s, and by the end of this wait
    // 3.8 s have passed since it was asked for.
    world.RunFor(3.0);
    EXPECT_EQ(UIToast::Status, S::IsHide);
    EXPECT_FALSE(log->Contains(engine::LogLevel::Error, "")) << log->Dump();
}

// Plays one synthetic drag over a full-size panel and checks the order and the positions of the
// events that come out.
TEST_F(SceneTest, TheTouchPanelReportsPointerDownAndTheDragInScreenPixels) {
    AddManager();
    engine::GameObject& panel = world.Spawn("TouchPanel", *manager->gameObject());
    engine::RectTransform::Of(&panel)->Stretch();
    auto& img = panel.Add<engine::Image>();
    img.color({1, 1, 1, 0});  // invisible, still catches the finger
    panel.Add<TouchPanelEventScript>();
    world.Step(1);

    std::vector<std::pair<char, glm::vec3>> seen;
    // Builds one recorder per event. The kind is captured by value because the parameter is gone
    // once add returns, while the list is shared by reference so that all four events land in one
    // sequence.
    auto add = [&](char kind) { return [&seen, kind](glm::vec3 p) { seen.emplace_back(kind, p); }; };
    // The delegates are kept in named variables so that the same objects can be handed to Remove
    // afterwards.
    engine::Delegate<void(glm::vec3)> down = add('d'), begin = add('b'), drag = add('m'), end = add('e');
    TouchPanelEventScript::OnPointerDownHandle.Add(down);
    TouchPanelEventScript::OnDragBeginHandle.Add(begin);
    TouchPanelEventScript::OnDragHandle.Add(drag);
    TouchPanelEventScript::OnDragEndHandle.Add(end);

    engine::SyntheticInput::Drag({100, 400}, {400, 400}, 6);
    engine::SyntheticInput::Play(world);
    world.Step(1);
    // The handles are static and outlive this test, while the recorders refer to a local list.
    // They must come off before the function ends, and they do so ahead of the ASSERT, which can
    // leave early.
    TouchPanelEventScript::OnPointerDownHandle.Remove(down);
    TouchPanelEventScript::OnDragBeginHandle.Remove(begin);
    TouchPanelEventScript::OnDragHandle.Remove(drag);
    TouchPanelEventScript::OnDragEndHandle.Remove(end);

    // Four is the least a drag can give: down, begin, one move, end. The assert also protects the
    // uses of front, back and index 1 below.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen.front().first, 'd');
    EXPECT_EQ(seen.front().second, glm::vec3(100, 400, 0));
    EXPECT_EQ(seen[1].first, 'b');
    EXPECT_EQ(seen.back().first, 'e');
    EXPECT_EQ(seen.back().second, glm::vec3(400, 400, 0));
    int drags = 0;
    // The moves are counted without a fixed number, but every event, whatever its kind, must carry
    // a z of zero.
    for (auto& [kind, p] : seen) {
        if (kind == 'm') ++drags;
        EXPECT_EQ(p.z, 0.0f);
    }
    EXPECT_GE(drags, 1);
}

}  // namespace
}  // namespace uitest
