// Show and hide of animated UI elements through the UI manager's hooks: the status road, the
// waits while animating, the dropped shows, the cascade to children, slide positions.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/game/ui/framework/UiFrameworkFixture.h"

namespace uitest {
namespace {

using S = UIAnimStatus;
using T = UIAnimation::Type;
using Nav = UIAnimation::NavigationType;
using MP = UIAnimation::MovePosition;

// The first three count the callbacks passed to a single Show or Hide call, the last three count
// the element's own events. Keeping them apart shows that both ways of listening fire once per
// run.
struct Counters {
    int start = 0, shown = 0, hidden = 0, startEvent = 0, shownEvent = 0, hiddenEvent = 0;
};

// The listeners keep a reference to c, so the element must not be shown or hidden again once c has
// gone out of scope.
void Watch(UIAnimation& a, Counters& c) {
    a.OnStart().AddListener([&c] { ++c.startEvent; });
    a.OnShowCompleted().AddListener([&c] { ++c.shownEvent; });
    a.OnHideCompleted().AddListener([&c] { ++c.hiddenEvent; });
}

using AnimationTest = FrameworkWorld;

TEST_F(AnimationTest, ShowAndHideWalkTheStatusRoadForEveryAnimationKind) {
    struct Case {
        T in, out;
        float inTime, outTime;
        bool instant;  // no animation: done inside the call
    };
    const Case cases[] = {
        {T::FadeIn, T::FadeOut, 0.25f, 0.175f, false},
        {T::SlideIn, T::SlideOut, 0.25f, 0.175f, false},
        {T::None, T::None, 0.25f, 0.175f, true},
        {T::FadeIn, T::SlideOut, 0.5f, 0.3f, false},
    };
    AddManager();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(UIAnimation::TypeName(c.in)) + "/" + UIAnimation::TypeName(c.out));
        // Every case gets a fresh element, E0 to E3, so no status or listener carries over from
        // the case before.
        UIAnimation& a = Element("E" + std::to_string(n++));
        a.animationIn = c.in;
        a.animationOut = c.out;
        a.timeAnimationIn = c.inTime;
        a.timeAnimationOut = c.outTime;
        a.startPos = MP::LeftScreenEdge;
        a.endPos = MP::RightScreenEdge;
        // Recording begins before the first frame, yet the list compared at the end starts with
        // IsAnimationShow: being hidden at start adds no entry.
        auto& seen = Record(a);
        Counters k;
        Watch(a, k);
        world.Step(1);  // start: hidden at start
        EXPECT_FALSE(a.gameObject()->activeSelf());

        a.Show([&] { ++k.start; }, [&] { ++k.shown; }, false);
        if (c.instant) {
            EXPECT_EQ(a.Status(), S::IsShow);
        } else {
            EXPECT_EQ(a.Status(), S::IsAnimationShow);
            EXPECT_TRUE(a.IsAnimation());
            // For a show of 0.25 s this looks at 0.125 s, still inside the animation. The next run
            // adds 0.125 + 0.1 s, which ends at 0.35 s, safely past the finish.
            world.RunFor(c.inTime * 0.5f);
            EXPECT_EQ(a.Status(), S::IsAnimationShow) << "half way through the show";
            world.RunFor(c.inTime * 0.5f + 0.1f);
        }
        EXPECT_EQ(a.Status(), S::IsShow);
        EXPECT_TRUE(a.gameObject()->activeSelf());
        EXPECT_EQ(k.start, 1);
        EXPECT_EQ(k.shown, 1);
        EXPECT_EQ(k.startEvent, 1);
        EXPECT_EQ(k.shownEvent, 1);
        EXPECT_TRUE(Near(a.rectTransform()->anchoredPosition(), {0, 0})) << "rests at the rest position";

        a.Hide([&] { ++k.hidden; });
        if (!c.instant) {
            EXPECT_EQ(a.Status(), S::IsAnimationHide);
            world.RunFor(c.outTime + 0.1f);
        }
        EXPECT_EQ(a.Status(), S::IsHide);
        EXPECT_EQ(k.hidden, 1);
        EXPECT_EQ(k.hiddenEvent, 1);
        EXPECT_FALSE(a.gameObject()->activeSelf()) << "hideAtEnd deactivates";
        // The list is the same for the case without animation: it passes through the animating
        // values too, only within the call itself, where the checks above cannot see them.
        EXPECT_EQ(seen, (std::vector<S>{S::IsAnimationShow, S::IsShow, S::IsAnimationHide, S::IsHide}));
    }
}

TEST_F(AnimationTest, ShowWhenShownAndHideWhenHiddenChangeNothingAndNeverCallBack) {
    AddManager();
    UIAnimation& a = Element("E");
    world.Step(1);
    // One counter serves all the callbacks of the calls that should do nothing, so a single zero
    // at the end covers the hide and the repeated show.
    int calls = 0;
    a.Hide([&] { ++calls; });
    world.RunFor(0.5);
    EXPECT_EQ(a.Status(), S::IsHide);

    a.Show();
    world.RunFor(0.5);
    ASSERT_EQ(a.Status(), S::IsShow);
    // Recording starts only once the element is shown, so an empty list means that the repeated
    // show did not even write the same status again.
    auto& seen = Record(a);
    a.Show([&] { ++calls; }, [&] { ++calls; }, false);
    world.RunFor(0.5);
    EXPECT_EQ(a.Status(), S::IsShow);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(seen.empty());
}

// A request that comes during the opposite animation is held back, not refused and not allowed to
// cut the animation short. The recorded list at the end proves it: each road is walked to its end
// before the next begins.
TEST_F(AnimationTest, ShowWhileHidingAndHideWhileShowingWaitForTheRunningAnimation) {
    AddManager();
    UIAnimation& a = Element("E");
    world.Step(1);
    auto& seen = Record(a);
    int hidden = 0, shown = 0;
    a.Show();
    a.Hide([&] { ++hidden; });  // waits for the show
    world.Step(3);
    EXPECT_EQ(a.Status(), S::IsAnimationShow);
    world.RunFor(0.35);
    EXPECT_EQ(a.Status(), S::IsAnimationHide) << "the hide starts once the show is done";
    // Asked for while the hide is still running. The hide's own callback has to arrive first,
    // which is why hidden is checked before shown.
    a.Show(
        nullptr, [&] { ++shown; }, false);  // waits for the hide
    world.RunFor(0.25);
    EXPECT_EQ(hidden, 1);
    world.RunFor(0.4);
    EXPECT_EQ(a.Status(), S::IsShow);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(seen, (std::vector<S>{S::IsAnimationShow, S::IsShow, S::IsAnimationHide, S::IsHide,
                                    S::IsAnimationShow, S::IsShow}));
}

// Only a second show of the same kind is dropped, and only for screens and popups. A screen and a
// popup may slide in together, and so may two menus, two toasts or two elements of no kind.
TEST_F(AnimationTest, AShowIsDroppedWhileAScreenOrPopupOfItsKindSlidesIn) {
    struct Case {
        Nav first, second;
        bool dropped;
    };
    const Case cases[] = {
        {Nav::Screen, Nav::Screen, true}, {Nav::Popup, Nav::Popup, true}, {Nav::Screen, Nav::Popup, false},
        {Nav::Popup, Nav::Screen, false}, {Nav::Menu, Nav::Menu, false},  {Nav::Toast, Nav::Toast, false},
        {Nav::None, Nav::None, false},
    };
    AddManager();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        UIAnimation& a = Element("A" + std::to_string(n), nullptr, c.first);
        UIAnimation& b = Element("B" + std::to_string(n++), nullptr, c.second);
        world.Step(1);
        a.Show();
        ASSERT_EQ(a.Status(), S::IsAnimationShow);
        int called = 0;
        // Both callbacks raise the same counter, so a show that runs gives 2 (start and
        // completion) and a dropped one gives 0. A dropped show therefore never tells its caller
        // anything.
        b.Show([&] { ++called; }, [&] { ++called; }, false);
        world.RunFor(0.5);
        EXPECT_EQ(b.Status(), c.dropped ? S::IsHide : S::IsShow);
        EXPECT_EQ(called, c.dropped ? 0 : 2);
        // Both are put away before the next case, since an element still sliding in could cause a
        // drop that the case does not expect. Hiding a dropped element does nothing, as it is
        // already hidden.
        a.Hide();
        b.Hide();
        world.RunFor(0.5);
    }
}

// An element counts as sliding in for its own kind as well, so a screen blocks its own second
// show. This differs from a show during a hide, which waits for its turn.
TEST_F(AnimationTest, ASecondShowOfTheSameScreenWhileItSlidesInIsDroppedNotQueued) {
    AddManager();
    UIAnimation& a = Element("Screen", nullptr, Nav::Screen);
    world.Step(1);
    int shown = 0;
    a.Show(
        nullptr, [&] { ++shown; }, false);
    a.Show(
        nullptr, [&] { ++shown; }, false);
    world.RunFor(1.0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(UIManager::listScreen().size(), 1u);
}

TEST_F(AnimationTest, SlideInEntersFromEndPosWithPlaybackAndFromStartPosWithout) {
    AddManager();
    for (bool playback : {true, false}) {
        UIAnimation& a = Element(playback ? "P" : "N");
        a.animationIn = T::SlideIn;
        a.startPos = MP::LeftScreenEdge;
        a.endPos = MP::RightScreenEdge;
        world.Step(1);
        // The start position is set inside the call, so it can be read before any frame has run.
        // With playback the element comes from endPos, here the right edge at 640; without it from
        // startPos, the left edge at -640.
        a.Show(playback);
        // 200 wide, pivot 0.5, canvas 1080 wide: the edges are at +-(540 + 100).
        EXPECT_TRUE(Near(a.rectTransform()->anchoredPosition(), {playback ? 640.0f : -640.0f, 0.0f}));
        world.RunFor(0.4);
        EXPECT_TRUE(Near(a.rectTransform()->anchoredPosition(), {0, 0}));
    }
}

TEST_F(AnimationTest, GetPositionGivesEachMemberForAnElementUnderTheCanvas) {
    AddManager();
    UIAnimation::startAnchoredPosition2D = {5.0f,
                                            7.0f};  // a rest position off the origin shows which axis is kept
    engine::GameObject& parent = Box("Parent", manager->gameObject(), {600, 800});
    engine::RectTransform::Of(&parent)->anchoredPosition({30.0f, 40.0f});
    struct Case {
        glm::vec2 pivot;
        MP member;
        glm::vec2 expected;
    };
    // The element is 200 x 100 on a canvas of 1080 x 1920. With the centre pivot the top is 960 +
    // 0.5 * 100 = 1010 and the right is 540 + 0.5 * 200 = 640. With pivot (0.25, 0.75) they become
    // 960 + 75 = 1035 and 540 + 50 = 590. Bottom and left are the same sums negated. The other
    // axis keeps the rest position's 5 or 7.
    const Case cases[] = {
        {{0.5f, 0.5f}, MP::ParentPosition, {30, 40}},       {{0.5f, 0.5f}, MP::LocalPosition, {0, 0}},
        {{0.5f, 0.5f}, MP::TopScreenEdge, {5, 1010}},       {{0.5f, 0.5f}, MP::RightScreenEdge, {640, 7}},
        {{0.5f, 0.5f}, MP::BottomScreenEdge, {5, -1010}},   {{0.5f, 0.5f}, MP::LeftScreenEdge, {-640, 7}},
        {{0.25f, 0.75f}, MP::TopScreenEdge, {5, 1035}},     {{0.25f, 0.75f}, MP::RightScreenEdge, {590, 7}},
        {{0.25f, 0.75f}, MP::BottomScreenEdge, {5, -1035}}, {{0.25f, 0.75f}, MP::LeftScreenEdge, {-590, 7}},
    };
    UIAnimation& a = Element("E", &parent);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(game::MovePositionName(c.member)) + " pivot " + std::to_string(c.pivot.x));
        a.rectTransform()->pivot(c.pivot);
        EXPECT_TRUE(Near(a.GetPosition(c.member), c.expected));
    }
    // A value that is no member falls through to the default branch, which warns and gives the
    // rest position unchanged.
    EXPECT_TRUE(Near(a.GetPosition(static_cast<MP>(7)), {5, 7}));
    EXPECT_TRUE(log->Contains(
        engine::LogLevel::Warning,
        "[UIAnimaion] This should not happen! DoMoveIn in UIAnimator went to the default setting!"));
}

TEST_F(AnimationTest, GetPositionWithoutACanvasLogsAndGivesTheOrigin) {
    AddManager();
    // A rest position off the origin tells the two fallbacks apart: without a canvas the answer is
    // (0, 0), not the (5, 7) that an unknown member gives.
    UIAnimation::startAnchoredPosition2D = {5.0f, 7.0f};
    engine::GameObject& loose = world.Spawn("Loose");
    engine::RectTransform::Of(&loose);
    engine::GameObject& child = world.Spawn("Lost", loose);
    engine::RectTransform::Of(&child);
    auto& a = child.Add<UIAnimation>();
    EXPECT_TRUE(Near(a.GetPosition(MP::RightScreenEdge), {0, 0}));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "[UIAnimaion] GetPosition: Lost no canvas found"));
}

// ParentPosition normally reads the parent's rect transform. The holder has none, so the manager's
// own anchored position, (12, 34), stands in for it.
TEST_F(AnimationTest, ARootElementSlidesRelativeToTheUIContainer) {
    AddManager();
    engine::RectTransform::Of(manager->gameObject())->anchoredPosition({12.0f, 34.0f});
    // A UI element whose parent has no rect transform.
    engine::GameObject& holder = world.Spawn("Holder", *canvas->gameObject());
    engine::GameObject& g = world.Spawn("Floating", holder);
    engine::RectTransform::Of(&g)->sizeDelta({100, 100});
    auto& a = g.Add<UIAnimation>();
    EXPECT_TRUE(Near(a.GetPosition(MP::ParentPosition), {12, 34}));
}

TEST_F(AnimationTest, AParentShowsItsChildrenAndCompletesWithTheLastOne) {
    AddManager();
    UIAnimation& parent = Element("Parent");
    UIAnimation& first = Element("First", parent.gameObject());
    UIAnimation& skipped = Element("Skipped", parent.gameObject());
    // Keeps this child out of the cascade, so it stays hidden and the parent does not wait for it.
    skipped.dontPlayWithParent = true;
    UIAnimation& last = Element("Last", parent.gameObject());
    last.timeAnimationIn = 1.0f;
    UIAnimation& grandchild = Element("Grandchild", first.gameObject());
    auto& firstSeen = Record(first);
    world.Step(1);

    int shown = 0;
    parent.Show(
        nullptr, [&] { ++shown; }, false);
    // 0.25 s own fade, then the children together; the first child waits for the grandchild.
    world.RunFor(1.0);
    // First fades from 0.25 to 0.5 s and its grandchild from there to 0.75 s, so both are done at
    // this check. Last runs from 0.25 to 1.25 s, so it still holds the parent back here and is
    // finished by the next check at 1.5 s.
    EXPECT_EQ(first.Status(), S::IsShow);
    EXPECT_EQ(grandchild.Status(), S::IsShow) << "reached through its own parent's cascade";
    EXPECT_EQ(last.Status(), S::IsHide) << "a cascaded child's status is set only at its finish";
    EXPECT_EQ(parent.Status(), S::IsAnimationShow);
    EXPECT_EQ(shown, 0);
    world.RunFor(0.5);
    EXPECT_EQ(parent.Status(), S::IsShow);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(skipped.Status(), S::IsHide);
    EXPECT_FALSE(skipped.gameObject()->activeSelf());
    EXPECT_EQ(firstSeen, (std::vector<S>{S::IsShow})) << "cascaded children skip the animating values";

    // On the way out the whole tree, grandchild included, is hidden within 0.5 s, and the long
    // show time given to Last plays no part in that.
    parent.Hide();
    world.RunFor(0.5);
    EXPECT_EQ(parent.Status(), S::IsHide);
    EXPECT_EQ(first.Status(), S::IsHide);
    EXPECT_EQ(last.Status(), S::IsHide);
    EXPECT_EQ(grandchild.Status(), S::IsHide);
}

TEST_F(AnimationTest, ParentShowIsStillInProgressUntilItsLastChildIsShown) {
    AddManager();
    UIAnimation& parent = Element("Parent");
    UIAnimation& last = Element("Slow", parent.gameObject());
    last.timeAnimationIn = 1.0f;
    world.Step(1);
    parent.Show();
    // The parent's own fade ends at 0.25 s and the child's at 0.25 + 1.0 = 1.25 s. At 0.6 s only
    // the child is still running, and at 1.4 s both are done.
    world.RunFor(0.6);
    EXPECT_EQ(parent.Status(), S::IsAnimationShow);
    world.RunFor(0.8);
    EXPECT_EQ(parent.Status(), S::IsShow);
}

// A cascade ends when its children report completion. A child without animation has no tween to
// report the end, so it has to report inside the call, or the parent would stay in IsAnimationShow
// and every later request would wait on it.
TEST_F(AnimationTest, NoAnimationFinishesAtOnceSoLaterShowsAndHidesDoNotWaitForever) {
    AddManager();
    UIAnimation& parent = Element("Parent");
    UIAnimation& plain = Element("Plain", parent.gameObject());
    plain.animationIn = T::None;
    plain.animationOut = T::None;
    world.Step(1);
    int shown = 0, hidden = 0;
    parent.Show(
        nullptr, [&] { ++shown; }, false);
    world.RunFor(0.4);
    EXPECT_EQ(parent.Status(), S::IsShow) << "a last child without animation still completes the cascade";
    EXPECT_EQ(plain.Status(), S::IsShow);
    EXPECT_EQ(shown, 1);

    // No frame runs between these calls and their checks: without animation the status and the
    // callback are both settled when the call returns.
    plain.Hide([&] { ++hidden; });
    EXPECT_EQ(plain.Status(), S::IsHide);
    EXPECT_EQ(hidden, 1);
    plain.Show();
    EXPECT_EQ(plain.Status(), S::IsShow);
    EXPECT_FALSE(log->Contains("not implemented"));
}

// The extra callback in the longer form of Show is kept with the element until its next hide has
// finished, unlike the callbacks that belong to the show itself.
TEST_F(AnimationTest, OneShotHideCallbackRunsOnceAndAShowFromItStaysVisible) {
    AddManager();
    UIAnimation& a = Element("E");
    world.Step(1);
    int onHide = 0;
    a.Show(
        nullptr, nullptr, [&] { ++onHide; }, false);
    world.RunFor(0.4);
    a.Hide();
    world.RunFor(0.4);
    EXPECT_EQ(onHide, 1);
    a.Show();  // the three-argument form clears it
    world.RunFor(0.4);
    a.Hide();
    world.RunFor(0.4);
    EXPECT_EQ(onHide, 1);

    // The callback shows the same element from inside the end of its own hide. Deactivating the
    // object must come before the callback, since doing it afterwards would switch off an element
    // that has just been shown again.
    a.Show(
        nullptr, nullptr, [&] { a.Show(); }, false);
    world.RunFor(0.4);
    a.Hide();
    // Long enough for the hide and then the new show, one after the other.
    world.RunFor(0.8);
    EXPECT_EQ(a.Status(), S::IsShow) << "shown again from the hide callback";
    EXPECT_TRUE(a.gameObject()->activeSelf()) << "and not switched off after it";
}

TEST_F(AnimationTest, AFailureInsidePlayPutsTheStatusBackToHidden) {
    AddManager();
    UIAnimation& a = Element("Broken");
    a.animationIn = T::SlideIn;
    world.Step(1);
    // The hook is static and shared by every element, so it is saved here and put back below. Only
    // EXPECT is used in between, because a failing ASSERT would leave the test with the hook still
    // null.
    auto slide = UIAnimation::SlideAnim;
    UIAnimation::SlideAnim = nullptr;  // a hook gone missing
    a.Show();
    EXPECT_EQ(a.Status(), S::IsHide);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "[UIAnimaion] SlideIn: False  Broken | "));
    UIAnimation::SlideAnim = slide;
    // Had the failed show left the status at IsAnimationShow, this call would wait for an
    // animation that never ends.
    a.Show();
    world.RunFor(0.4);
    EXPECT_EQ(a.Status(), S::IsShow) << "a later show is not blocked";
}

TEST_F(AnimationTest, AnUnknownTypeWarnsAndPlaysNothing) {
    AddManager();
    UIAnimation& a = Element("Odd");
    world.Step(1);
    int called = 0;
    // 9 is no member of the enum, so Play takes its fallback branch. It neither starts anything
    // nor calls either callback, so a caller waiting for completion would hear nothing.
    a.Play(
        static_cast<T>(9), false, [&] { ++called; }, [&] { ++called; }, nullptr);
    world.RunFor(0.4);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "[UIAnimaion] Unknown not implemented!"));
}

// A screen that shows itself in its first frame must be listed even when it starts ahead of the
// manager. The manager's later start must not empty the list either, or CurScreen would lose the
// element.
TEST_F(AnimationTest, ElementsThatShowThemselvesAtStartFindTheRegistryWhateverTheStartOrder) {
    // The element is made (and starts) before the manager.
    engine::GameObject& root = world.Spawn("UIRoot", *canvas->gameObject());
    engine::RectTransform::Of(&root)->Stretch();
    UIAnimation& early = Element("Early", &root, Nav::Screen);
    // No test code calls Show here; the element does so by itself in its first frame.
    early.animationAtStart = true;
    manager = &root.Add<UIManager>();
    world.Step(1);
    world.RunFor(0.4);
    EXPECT_EQ(early.Status(), S::IsShow);
    ASSERT_EQ(UIManager::listScreen().size(), 1u);
    EXPECT_EQ(UIManager::CurScreen(), &early);
    EXPECT_FALSE(log->Contains(engine::LogLevel::Error, "Early"));
}

TEST_F(AnimationTest, HideAtStartFalseKeepsTheObjectActive) {
    AddManager();
    UIAnimation& a = Element("Stay");
    // With both flags off, hiding never deactivates the object. It stays active at alpha 0, so the
    // status and not activeSelf tells whether it is shown.
    a.hideAtStart = false;
    a.hideAtEnd = false;
    world.Step(1);
    EXPECT_TRUE(a.gameObject()->activeSelf());
    a.Show();
    world.RunFor(0.4);
    a.Hide();
    world.RunFor(0.4);
    EXPECT_EQ(a.Status(), S::IsHide);
    EXPECT_TRUE(a.gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(a.canvasGroup()->alpha(), 0.0f) << "faded out in place";
}

TEST_F(AnimationTest, ScreenAnimationsRunWhileTheGameIsPaused) {
    AddManager();
    UIAnimation& a = Element("Paused");
    world.Step(1);
    // A time scale of 0 stops scaled time, so the show can only finish if the animation runs on
    // unscaled time. A pause menu depends on that.
    engine::Time::timeScale(0.0f);
    a.Show();
    world.RunFor(0.4);
    EXPECT_EQ(a.Status(), S::IsShow);
}

}  // namespace
}  // namespace uitest
