// Pointer events through the whole path: synthetic input -> input layer -> event system ->
// handlers. Who gets hit, what blocks, the order of events, bubbling, and controls under a finger.
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/input/SyntheticInput.h"
#include "engine/input/TouchInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Slider.h"

namespace {

using engine::PointerEventData;
using engine::SyntheticInput;
using uitest::UiFixture;

// Recorders are created by Add without arguments, so they find the running test's log through this
// pointer. It is null while no EventFixture test is running.
std::vector<std::string>* journal = nullptr;

// Writes every pointer event it gets as "Name:event".
class Recorder : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
public:
    // Pointer positions in screen pixels, one for each drag event, in order of arrival.
    std::vector<glm::vec2> dragPositions;
    glm::vec2 pressPosition{0.0f};
    void OnPointerDown(PointerEventData& e) override {
        pressPosition = e.pressPosition;
        Note("down");
    }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData& e) override {
        dragPositions.push_back(e.position);
        Note("drag");
    }
    void OnEndDrag(PointerEventData&) override { Note("end"); }

private:
    void Note(const char* what) {
        // Without a journal the event is dropped, so a recorder may outlast the log.
        if (journal) journal->push_back(name() + ":" + what);
    }
};

// Only clicks, for bubbling.
class ClickCounter : public engine::Component, public engine::IPointerClickHandler {
public:
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

// Joins the recorders to a log that lives as long as one test, and adds helpers that work in
// canvas coordinates with the origin at the centre.
struct EventFixture : UiFixture {
    std::vector<std::string> log;
    void SetUp() override {
        UiFixture::SetUp();
        journal = &log;
    }
    // The log is a member of the fixture and dies with it; the global pointer must not be left
    // aimed at it.
    void TearDown() override { journal = nullptr; }
    engine::GameObject& Target(const std::string& name, engine::GameObject* parent, glm::vec2 centre,
                               glm::vec2 size) {
        auto& g = Box(name, parent, centre, size);
        // The image is what a pointer can hit. A recorder alone would get nothing, as handlers are
        // looked up from the graphic that was hit.
        g.Add<engine::Image>();
        g.Add<Recorder>();
        return g;
    }
    void Tap(glm::vec2 canvasPoint) {
        // The gesture is queued in screen pixels first, so canvas point (0, 0) becomes the middle
        // of the screen; playing it then runs the world.
        SyntheticInput::Tap(Screen(canvasPoint));
        SyntheticInput::Play(world);
        world.Step(1);
    }
};

TEST_F(EventFixture, TheTopmostTargetTakesThePress) {
    // Below covers -100 to 100 across and Above -50 to 150, so x = 0 lies on both and x = -80 on
    // Below alone.
    Target("Below", nullptr, {0, 0}, {200, 200});
    Target("Above", nullptr, {50, 0}, {200, 200});  // a later sibling draws on top
    Tap({0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"Above:down", "Above:up", "Above:click"}));
    log.clear();
    Tap({-80, 0});  // only Below is there
    EXPECT_EQ(log, (std::vector<std::string>{"Below:down", "Below:up", "Below:click"}));

    // A canvas sorted higher wins over hierarchy order.
    auto& top = world.Spawn("Popup").Add<engine::Canvas>();
    top.sortingOrder = 5;
    auto& popup = world.Spawn("PopupPanel", *top.gameObject());
    popup.Add<engine::Image>();
    popup.Add<Recorder>();
    world.Step(1);
    log.clear();
    Tap({0, 0});
    EXPECT_EQ(log.front(), "PopupPanel:down");
    // A fatal check, because the next line goes through the pointer.
    ASSERT_NE(engine::EventSystem::current(), nullptr);
    // The raycast reports everything under the point, not just the winner: PopupPanel, Above and
    // Below.
    EXPECT_EQ(engine::EventSystem::current()->RaycastAll(Screen({0, 0})).size(), 3u);
}

TEST_F(EventFixture, WhatIsHiddenOrSeeThroughIsPassedOver) {
    Target("Below", nullptr, {0, 0}, {200, 200});
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture; each gets the
        // cover as its argument.
        void (*hide)(engine::GameObject&);
    };
    const Case cases[] = {
        {"inactive", [](engine::GameObject& g) { g.SetActive(false); }},
        {"not a raycast target",
         [](engine::GameObject& g) { g.GetComponent<engine::Image>()->raycastTarget(false); }},
        {"graphic disabled", [](engine::GameObject& g) { g.GetComponent<engine::Image>()->enabled(false); }},
        {"group lets rays through",
         [](engine::GameObject& g) { g.Add<engine::CanvasGroup>().blocksRaycasts(false); }},
    };
    for (const Case& c : cases) {
        // Added after Below, so it is the later sibling and lies on top until it is hidden.
        auto& cover = Target(std::string("Cover ") + c.what, nullptr, {0, 0}, {200, 200});
        cover.GetComponent<engine::Image>()->color({0, 0, 0, 0});  // invisible still blocks ...
        Tap({0, 0});
        // front() on an empty vector is undefined, so a tap that reached nobody has to end the
        // test here.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), cover.name() + ":down") << "... until: " << c.what;
        log.clear();
        c.hide(cover);
        Tap({0, 0});
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "Below:down") << c.what;
        log.clear();
        engine::Destroy(&cover);
        world.Step(1);
    }
}

TEST_F(EventFixture, ANonInteractableGroupSwallowsClicksOfEverythingInIt) {
    auto& background = Box("Background", {0, 0}, {1080, 1920});
    background.Add<engine::Image>();
    auto& anywhere = background.Add<ClickCounter>();
    auto& panel = Box("Panel", &background, {0, 0}, {400, 400});
    auto& group = panel.Add<engine::CanvasGroup>();
    auto& button = Box("Ok", &panel, {0, 0}, {200, 100}).Add<engine::Button>();
    // The button needs a graphic under the finger, as Panel has none and the tap would otherwise
    // land on the background.
    button.gameObject()->Add<engine::Image>();
    int clicked = 0;
    button.onClick.AddListener([&] { ++clicked; });
    Tap({0, 0});
    EXPECT_EQ(clicked, 1);
    // This leaves blocksRaycasts alone, so the button is still hit and still counts as the click's
    // handler. It just does not act, and the search for a handler goes no further up.
    group.interactable(false);
    Tap({0, 0});
    EXPECT_EQ(clicked, 1);
    EXPECT_FALSE(button.IsInteractable());
    EXPECT_EQ(anywhere.clicks, 0) << "the click does not fall through to the background";
    // Panel reaches 200 from the centre, so this point is outside it and hits the background
    // directly.
    Tap({300, 300});
    EXPECT_EQ(anywhere.clicks, 1);
}

TEST_F(EventFixture, ADragIsNotAClickAndStaysWithItsObject) {
    auto& card = Target("Card", nullptr, {0, 0}, {100, 100});
    // Six moves of 50 pixels. The first already passes the drag threshold, so begin and the first
    // drag come together and all six moves show up as drags. The end is told before the up.
    SyntheticInput::Drag(Screen({0, 0}), Screen({300, 0}), 6);  // ends far outside the card
    SyntheticInput::Play(world);
    world.Step(1);
    const std::vector<std::string> expected = {"Card:down", "Card:begin", "Card:drag", "Card:drag",
                                               "Card:drag", "Card:drag",  "Card:drag", "Card:drag",
                                               "Card:end",  "Card:up"};
    EXPECT_EQ(log, expected);
    auto* r = card.GetComponent<Recorder>();
    EXPECT_TRUE(uitest::Near(r->dragPositions.back(), Screen({300, 0})));
    // The press position stays where the finger went down, however far the pointer has moved
    // since.
    EXPECT_TRUE(uitest::Near(r->pressPosition, Screen({0, 0})));

    log.clear();  // dragged, but let go over the card itself: still no click
    // Two moves of 15 pixels are enough to start a drag, and the release at x = 30 is still inside
    // the card's half width of 50. Once a drag has begun, the click is lost.
    SyntheticInput::Drag(Screen({0, 0}), Screen({30, 0}), 2);
    SyntheticInput::Play(world);
    world.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Card:down", "Card:begin", "Card:drag", "Card:drag", "Card:end",
                                             "Card:up"}));

    log.clear();  // a wobble under the drag threshold is still a click
    // 6 pixels in all stays under the threshold, so neither begin nor drag is sent and the click
    // survives.
    SyntheticInput::Drag(Screen({0, 0}), Screen({6, 0}), 2);
    SyntheticInput::Play(world);
    world.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Card:down", "Card:up", "Card:click"}));
}

TEST_F(EventFixture, ReleasingOverAnotherObjectIsNoClick) {
    Target("Left", nullptr, {-50, 0}, {100, 100});
    Target("Right", nullptr, {50, 0}, {100, 100});
    // The two boxes meet at x = 0. Moving 4 pixels is too little for a drag, so it is the change
    // of object that costs the click. The up still goes to Left, which took the press, and Right
    // hears nothing.
    SyntheticInput::Drag(Screen({-2, 0}), Screen({2, 0}), 1);
    SyntheticInput::Play(world);
    world.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Left:down", "Left:up"}));
}

TEST_F(EventFixture, EventsBubbleToTheNearestHandler) {
    auto& card = Box("Card", {0, 0}, {300, 300});
    auto& counter = card.Add<ClickCounter>();
    auto& icon = Box("Icon", &card, {0, 0}, {50, 50});
    icon.Add<engine::Image>();  // a graphic with no handler of its own
    auto& badge = Box("Badge", &icon, {0, 0}, {20, 20});
    badge.Add<engine::Image>();
    auto& own = badge.Add<ClickCounter>();
    // Icon reaches 25 from the centre and Badge 10, so (20, 20) hits Icon. It has no click
    // handler, and the click climbs to Card.
    Tap({20, 20});  // on the icon, off the badge
    EXPECT_EQ(counter.clicks, 1);
    // The nearest handler ends the climb: Badge counts this one and Card stays at 1.
    Tap({0, 0});  // on the badge: it handles it itself
    EXPECT_EQ(own.clicks, 1);
    EXPECT_EQ(counter.clicks, 1);
    Tap({100, 100});  // the card has no graphic: nothing there catches the pointer
    EXPECT_EQ(counter.clicks, 1);
}

TEST_F(EventFixture, MasksAndThePointerOverUi) {
    auto& viewport = Box("Viewport", {0, 0}, {100, 100});
    viewport.Add<engine::RectMask2D>();
    // Wide reaches 200 to each side but the mask cuts it at 50, so x = 40 is on a visible part and
    // x = 150 on a hidden one.
    Target("Wide", &viewport, {0, 0}, {400, 100});
    world.Step(1);
    auto* es = engine::EventSystem::current();
    EXPECT_TRUE(es->IsPointOverGameObject(Screen({40, 0})));
    EXPECT_FALSE(es->IsPointOverGameObject(Screen({150, 0}))) << "clipped away";
    // Two fingers go down and stay down; the last argument is the id by which each is asked about
    // below.
    SyntheticInput::Press(Screen({40, 0}), 1);
    SyntheticInput::Press(Screen({150, 0}), 2);
    world.Step(1);
    EXPECT_TRUE(es->IsPointerOverGameObject(1));
    EXPECT_FALSE(es->IsPointerOverGameObject(2));
    // The input layer notes for each finger whether it began on the UI, so the event system's
    // answer has to reach it as the touch starts.
    EXPECT_TRUE(engine::TouchInput::FindFinger(1)->startedOverGui);
    EXPECT_FALSE(engine::TouchInput::FindFinger(2)->startedOverGui);
}

TEST_F(EventFixture, DraggingASliderHandleSetsItsValue) {
    auto& g = Box("Volume", {0, 0}, {400, 40});
    // The handle has no graphic, so this image over the whole slider catches the press, also away
    // from the handle.
    g.Add<engine::Image>();
    auto& slider = g.Add<engine::Slider>();
    auto& area = Box("Handle Slide Area", &g, {0, 0}, {0, 0});
    // The area gets the slider's full width of 400, so x maps to (x + 200) / 400 of the range:
    // -100 gives 2.5 and 160 gives 9.
    engine::RectTransform::Of(&area)->Stretch();
    auto& handle = Box("Handle", &area, {0, 0}, {20, 40});
    slider.handleRect(engine::RectTransform::Of(&handle));
    slider.maxValue(10);
    slider.wholeNumbers(true);
    std::vector<float> heard;
    slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    world.Step(1);
    SyntheticInput::Drag(Screen({-100, 0}), Screen({160, 0}), 4);  // from 2.5 to 9
    SyntheticInput::Play(world);
    world.Step(1);
    EXPECT_FLOAT_EQ(slider.value(), 9.0f);
    ASSERT_FALSE(heard.empty());
    EXPECT_FLOAT_EQ(heard.front(), 2.0f) << "the press itself sets the value (2.5 rounds to even)";
    EXPECT_FLOAT_EQ(slider.handleRect()->anchorMin().x, 0.9f);
    glm::vec3 c[4];
    slider.handleRect()->GetWorldCorners(c);
    // Corners 0 and 2 lie diagonally opposite, so their mean is the handle's centre. World
    // coordinates here are pixels, with the canvas centre at x = 540.
    EXPECT_NEAR((c[0].x + c[2].x) * 0.5f, 540.0f + 160.0f, 1e-3f) << "the handle sits under the finger";
}

}  // namespace
