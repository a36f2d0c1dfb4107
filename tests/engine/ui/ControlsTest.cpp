// Controls on their own: slider values (clamping, whole numbers, notifications, visuals),
// toggles (with and without notification, in groups), button listeners.
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace {

using engine::Slider;
using engine::Toggle;
using uitest::UiFixture;

TEST_F(UiFixture, SliderClampsRoundsAndNotifiesOnlyOnChange) {
    struct Case {
        float min, max;
        bool whole;
        float in, out;
    };
    const Case cases[] = {
        {0, 10, true, 3.4f, 3}, {0, 10, true, 3.5f, 4}, {0, 10, true, 2.5f, 2},  // halves go to even
        {0, 10, false, 12, 10}, {0, 10, false, -1, 0},  {5, 6, false, 5.25f, 5.25f}, {-5, 5, true, -2.6f, -3},
    };
    for (const Case& c : cases) {
        auto& slider = world.Spawn("Slider", *canvas->gameObject()).Add<Slider>();
        slider.minValue(c.min);
        slider.maxValue(c.max);
        slider.wholeNumbers(c.whole);
        std::vector<float> heard;
        // Listening starts after the range is set up, so a value moved by the new limits is not
        // counted here.
        slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });
        // Whether a notice is due depends on the value already held: -1 in 0..10 clamps to 0, and
        // a slider that stands at 0 has then not changed.
        const float before = slider.value();
        slider.value(c.in);
        EXPECT_FLOAT_EQ(slider.value(), c.out) << c.in << " in " << c.min << ".." << c.max;
        EXPECT_EQ(heard.size(), before == c.out ? 0u : 1u) << c.in;
        slider.value(c.in);
        EXPECT_EQ(heard.size(), before == c.out ? 0u : 1u) << "the same value again says nothing";
        // The position within the range, not within 0..max: 5.25 in 5..6 is 0.25, and -3 in -5..5
        // is 0.2.
        EXPECT_NEAR(slider.normalizedValue(), (c.out - c.min) / (c.max - c.min), 1e-6f);
    }
}

TEST_F(UiFixture, SliderSilentSetsAndRangeChangesAndItsBars) {
    auto& g = Box("Slider", {0, 0}, {400, 40});
    auto& slider = g.Add<Slider>();
    auto& area = Box("Fill Area", &g, {0, 0}, {0, 0});
    // The bar is drawn by moving the fill's anchors, which are fractions of its parent, so the
    // parent is stretched over the whole slider.
    engine::RectTransform::Of(&area)->Stretch();
    auto& fill = Box("Fill", &area, {0, 0}, {0, 0});
    slider.fillRect(engine::RectTransform::Of(&fill));
    slider.maxValue(100);
    std::vector<float> heard;
    slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    slider.SetValueWithoutNotify(25);
    EXPECT_TRUE(heard.empty());
    EXPECT_FLOAT_EQ(slider.value(), 25.0f);
    EXPECT_FLOAT_EQ(slider.fillRect()->anchorMax().x, 0.25f) << "the bar follows even a silent set";
    // 25 no longer fits in 0..20 and becomes 20. The silent set before it left nothing in the
    // list, so this is the one entry.
    slider.maxValue(20);
    EXPECT_EQ(heard, std::vector<float>{20.0f}) << "a shrinking range pulls the value in, and says so";
    // Half of the new range 0..20, not of the old 0..100.
    slider.normalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider.value(), 10.0f);
    // Turning the direction keeps the value of 10 but moves the bar to the other end, so it now
    // covers 0.5 to 1 of the area.
    slider.direction(Slider::Direction::RightToLeft);
    EXPECT_FLOAT_EQ(slider.fillRect()->anchorMin().x, 0.5f);
    EXPECT_FLOAT_EQ(slider.fillRect()->anchorMax().x, 1.0f);
}

TEST_F(UiFixture, ToggleNotifiesUnlessToldNotTo) {
    auto& toggle = Box("Toggle", {0, 0}, {50, 50}).Add<Toggle>();
    auto& check = Box("Check", toggle.gameObject(), {0, 0}, {40, 40}).Add<engine::Image>();
    toggle.graphic(&check);
    std::vector<bool> heard;
    toggle.onValueChanged.AddListener([&](bool v) { heard.push_back(v); });
    // The toggle starts off, and assigning the graphic already hides it. No step runs in this
    // test, so each change of the mark has to be immediate.
    EXPECT_FLOAT_EQ(check.crossFadeAlpha(), 0.0f);
    // Of the five settings around here two are heard: this one and the last. The repeat changes
    // nothing and the silent one does not notify.
    toggle.isOn(true);
    toggle.isOn(true);
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FLOAT_EQ(check.crossFadeAlpha(), 0.0f) << "the check mark follows silent sets too";
    toggle.isOn(true);
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
    EXPECT_FLOAT_EQ(check.crossFadeAlpha(), 1.0f);
}

TEST_F(UiFixture, ToggleGroupKeepsOneOn) {
    auto& group = world.Spawn("Tabs", *canvas->gameObject()).Add<engine::ToggleGroup>();
    std::vector<Toggle*> tabs;
    std::vector<std::string> heard;
    for (const char* name : {"A", "B", "C"}) {
        auto* t = &Box(name, {0, 0}, {10, 10}).Add<Toggle>();
        t->group(&group);
        // The name is captured by value because the loop variable moves on, while the list is
        // shared by reference so that the order across tabs shows.
        t->onValueChanged.AddListener(
            [&heard, name](bool v) { heard.push_back(std::string(name) + (v ? "+" : "-")); });
        tabs.push_back(t);
    }
    tabs[0]->isOn(true);
    // Switching B on makes the group switch A off, and A's listener hears of it before B's does.
    tabs[1]->isOn(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"A+", "A-", "B+"}));
    // The group refuses this, and without a notice: the count is still 3 further down.
    tabs[1]->isOn(false);
    EXPECT_TRUE(tabs[1]->isOn()) << "the last one on stays on";
    tabs[2]->SetIsOnWithoutNotify(true);
    EXPECT_FALSE(tabs[1]->isOn()) << "others go off, silently too";
    EXPECT_EQ(heard.size(), 3u);
    // With this set the group may be empty, so the same request that B was refused now works for
    // C.
    group.allowSwitchOff = true;
    tabs[2]->isOn(false);
    EXPECT_FALSE(group.AnyTogglesOn());
}

// A plain class, not a component, to show that a listener can be a method bound to any object. It
// must outlive its registration, since the binding is given just its address.
class Shop {
public:
    int bought = 0;
    void Buy() { ++bought; }
};

TEST_F(UiFixture, ButtonListenersCanBeRemovedOneByOneOrAll) {
    auto& button = Box("Buy", {0, 0}, {10, 10}).Add<engine::Button>();
    Shop shop;
    int other = 0;
    button.onClick.AddListener(engine::Bind<&Shop::Buy>(&shop));
    button.onClick.AddListener([&] { ++other; });
    button.onClick.Invoke();
    // A second Bind of the same method and object matches the one added earlier, so no handle has
    // to be kept. The lambda stays, which is why it reaches 2 while the shop stops at 1.
    button.onClick.RemoveListener(engine::Bind<&Shop::Buy>(&shop));
    button.onClick.Invoke();
    EXPECT_EQ(shop.bought, 1);
    EXPECT_EQ(other, 2);
    button.onClick.RemoveAllListeners();
    button.onClick.Invoke();
    EXPECT_EQ(other, 2);
    EXPECT_EQ(button.onClick.listenerCount(), 0);
}

}  // namespace
