// Coins and rewards: the purse changes at once and the counter follows, coins fly to the counter,
// the counting label's timing, and the reward bar.
#include <gtest/gtest.h>

#include "game/data/UserData.h"
#include "game/ui/screens/CoinManager.h"
#include "game/ui/screens/ParticleLockAt.h"
#include "game/ui/screens/PopupReward.h"
#include "game/ui/screens/UIPurse.h"
#include "game/ui/screens/UIReward.h"
#include "game/ui/screens/UITextNumber.h"
#include "tests/game/ui/screens/ScreensFixture.h"

namespace screens {
namespace {

using game::CoinManager;

// Each test calls Build itself, because the tests differ in which parts the manager has. A pointer
// stays null when its part is left out, so counterText() may only be used after a Build with a
// counter.
struct Coins : ScreensWorld {
    game::CoinManager* manager = nullptr;
    game::UITextNumber* counter = nullptr;
    game::ParticleLockAt* particles = nullptr;
    engine::GameObject *from = nullptr, *purse = nullptr, *other = nullptr;

    void Build(bool withParticles, bool withCounter = true) {
        // The object starts inactive so that the manager's references are all set before
        // SetActive(true) wakes it below.
        engine::GameObject& g = Inactive("CoinManager", nullptr);
        manager = &g.Add<game::CoinManager>();
        if (withCounter) {
            engine::GameObject& label = Box("Counter", &g);
            label.Add<engine::Text>();
            manager->number = counter = &label.Add<game::UITextNumber>();  // finds its text when it wakes
        }
        if (withParticles) {
            particles = &Box("Particles", &g, {1080, 1920}).Add<game::ParticleLockAt>();
            // The waits in the tests are measured against this one second: 1.1 s outlives every
            // coin, and the counter's run of half a lifetime is over after 0.55 s.
            particles->startLifetime = 1.0f;
            manager->particle = particles;
        }
        purse = &Box("Purse", &g);
        // Purse and Other mirror each other, both 400 across and 1400 up from From, so one
        // distance limit serves for either target.
        engine::RectTransform::Of(purse)->anchoredPosition({400, 800});
        other = &Box("Other", &g);
        engine::RectTransform::Of(other)->anchoredPosition({-400, 800});
        from = &Box("From", &g);
        engine::RectTransform::Of(from)->anchoredPosition({0, -600});
        // This is where coins go when Add is given no target.
        manager->defaultTarget = purse->transform();
        g.SetActive(true);
        world.Step(1);
    }
    engine::Text& counterText() { return *counter->text; }
};

// A purse on a screen that is hidden while the coins are paid, as the result screen is.
struct Purse : ScreensWorld {
    engine::GameObject* screen = nullptr;
    engine::Text* text = nullptr;
    game::UIPurse* purse = nullptr;

    // The label is woken once and then hidden, so the tests start with a purse that already
    // listens for loaded data but is out of view.
    Purse() {
        screen = &Inactive("Screen", nullptr);
        engine::GameObject& label = Box("Amount", screen);
        text = &label.Add<engine::Text>();
        label.Add<game::UITextNumber>();
        purse = &label.Add<game::UIPurse>();
        screen->SetActive(true);
        world.Step(1);
        screen->SetActive(false);
    }
};

TEST_F(Purse, ComingIntoViewItCountsFromWhatItShowedToWhatIsHeld) {
    user().totalCoin(40);
    // Raising the event by hand stands in for a load. The text must change although the screen is
    // inactive, so the listener has to outlive the hiding.
    game::DataManager::OnLoaded.Invoke(*game::DataManager::gameData);
    EXPECT_EQ(text->text(), "40") << "the loaded purse, even before it is seen";
    user().totalCoin(55);  // paid while the screen is away
    world.RunFor(2.0);
    EXPECT_EQ(text->text(), "40") << "nothing counts out of sight";

    screen->SetActive(true);
    EXPECT_EQ(text->text(), "40");
    // This stops halfway through the count, after the delay. Only a value strictly between 40 and
    // 55 is asked for, so the test does not depend on the easing.
    world.RunFor(purse->delayTime + purse->timeAnimation * 0.5f);
    const int midway = std::stoi(text->text());
    EXPECT_GT(midway, 40);
    EXPECT_LT(midway, 55) << "the pay is seen arriving";
    // Half the count was left, so a whole timeAnimation more ends it with time to spare.
    world.RunFor(purse->timeAnimation);
    EXPECT_EQ(text->text(), "55");

    user().totalCoin(5);  // a spend while in view
    // The wait leaves out delayTime: a change made in view must be counted within the animation
    // time plus a small margin, with no pause for the screen to arrive.
    world.RunFor(purse->timeAnimation + 0.1f);
    EXPECT_EQ(text->text(), "5");
    screen->SetActive(false);
    user().totalCoin(9);
    screen->SetActive(true);
    // Coming back into view brings the delay again, so it is part of this wait. The count runs
    // from the 5 last shown to the 9 now held.
    world.RunFor(purse->delayTime + purse->timeAnimation + 0.1f);
    EXPECT_EQ(text->text(), "9");
}

TEST_F(Coins, TheCounterShowsThePurseWhenTheDataHasLoaded) {
    Build(false);
    // An amount is set first so that the load has something to replace.
    user().totalCoin(345);
    game::DataManager::Load();  // a fresh load from the (empty) folder: a new player
    // The expected text is read from the data after the load, so the test holds whatever a new
    // player starts with.
    EXPECT_EQ(counterText().text(), std::to_string(user().coin));
    user().totalCoin(200);
    game::DataManager::OnLoaded.Invoke(*game::DataManager::gameData);
    EXPECT_EQ(counterText().text(), "200");
}

TEST_F(Coins, AGainFliesOneCoinMoreThanEarnedUpToTwenty) {
    Build(true);
    struct Case {
        int numb, flying;
    };
    // The number flying is the smaller of the gain plus one and 20: 5 gives 6, 19 gives exactly
    // 20, 50 is cut to 20, and 1 gives 2.
    for (const Case& c : {Case{5, 6}, Case{19, 20}, Case{50, 20}, Case{1, 2}}) {
        SCOPED_TRACE(c.numb);
        // emittedCount() keeps growing over the cases, so each one compares the difference.
        // aliveCount() can be compared directly because the case before has let its coins run out.
        const int before = particles->emittedCount();
        CoinManager::Add(c.numb, from->transform(), nullptr);
        EXPECT_EQ(particles->emittedCount() - before, c.flying);
        EXPECT_EQ(particles->aliveCount(), c.flying);
        world.RunFor(1.1);
        EXPECT_EQ(particles->aliveCount(), 0) << "each coin lives its lifetime";
    }
}

TEST_F(Coins, CoinsHomeInOnTheirTarget) {
    Build(true);
    for (engine::GameObject* target : {purse, other}) {
        // The purse is reached by passing null, which exercises defaultTarget; the other target is
        // passed outright. Both routes must bring the coins home.
        CoinManager::Add(3, from->transform(), target == purse ? nullptr : target->transform());
        const glm::vec3 goal = target->transform()->position();
        const glm::vec3 start = from->transform()->position();
        std::vector<engine::GameObject*> coins;
        // Children that are switched off are skipped, so only coins in flight are gathered. A gain
        // of 3 makes 4 of them.
        for (engine::Transform* t : particles->transform()->children())
            if (t->gameObject()->activeSelf()) coins.push_back(t->gameObject());
        ASSERT_EQ(coins.size(), 4u);
        world.RunFor(0.8);
        for (engine::GameObject* c : coins) {
            const float left = glm::distance(c->transform()->position(), goal);
            EXPECT_LT(left, 0.35f * glm::distance(start, goal)) << "most of the way by 0.8 s";
        }
        // With the 0.8 s above this makes 1.1 s, past the lifetime of 1 s, so no coin of this
        // round is counted in the next.
        world.RunFor(0.3);
    }
}

TEST_F(Coins, ThePurseChangesAtOnceAndTheCounterFollowsOverHalfALifetime) {
    Build(true);
    user().totalCoin(100);
    // A count with no time and no delay puts the label at 100 at once, which gives the next gain a
    // known starting point.
    counter->DOAnimation(0, 100, 0.0f, 0.0f, "{0}");
    CoinManager::Add(100, from->transform());
    EXPECT_EQ(user().coin, 200) << "before any animation";
    EXPECT_EQ(counterText().text(), "100");
    // A quarter second is half of the 0.5 s count, so an even run from 100 to 200 would stand near
    // 150. The bounds of 120 and 180 leave room for frame timing.
    world.RunFor(0.25);
    EXPECT_GT(counter->value(), 120);
    EXPECT_LT(counter->value(), 180);
    world.RunFor(0.3);
    EXPECT_EQ(counterText().text(), "200");
}

TEST_F(Coins, ASpendSetsTheCounterAtOnceWithoutCoins) {
    Build(true);
    user().totalCoin(300);
    // A target and a source are given on purpose: the negative amount alone must keep coins from
    // being emitted. No time passes before the checks, so the label cannot have counted down.
    CoinManager::Add(-100, from->transform(), purse->transform());
    EXPECT_EQ(user().coin, 200);
    EXPECT_EQ(counterText().text(), "200");
    EXPECT_EQ(particles->emittedCount(), 0);
}

TEST_F(Coins, WithoutCounterOrEmitterThePurseStillChanges) {
    // With neither counter nor particles set, Add must skip both and still change the data.
    Build(false, false);
    CoinManager::Add(40, from->transform());
    EXPECT_EQ(user().coin, 40);
    // This builds a second manager with a counter, and the static Add must reach it. The purse is
    // kept in the user data, not in the manager, so the 40 from before carries over and the total
    // becomes 50.
    Build(false);
    CoinManager::Add(10, from->transform());
    world.RunFor(0.25);
    EXPECT_LT(counter->value(), 50) << "half a second without coins to keep pace with";
    world.RunFor(0.3);
    EXPECT_EQ(counterText().text(), "50");
}

TEST_F(Coins, TheAdvertisementLabelIsASizedPlusAndTheAmount) {
    config->gameConfig.goldByAds(100);
    EXPECT_EQ(CoinManager::CoinByAds(), 100);
    // The size tag wraps only the plus sign; the amount keeps the label's own size.
    EXPECT_EQ(CoinManager::CoinByAdsFormat(40), "<size=40>+</size>100");
}

struct Counting : ScreensWorld {};

TEST_F(Counting, CountsOverItsTimeAfterItsDelay) {
    struct Case {
        int from, to;
        float time, delay;
        std::string fomat, end;
    };
    // The number takes the place of {0} and the rest of the format is kept as it is. The last case
    // counts down, from 500 to 20.
    const Case cases[] = {{0, 100, 1.0f, 0.0f, "{0}", "100"},
                          {0, 10, 0.5f, 0.25f, "+{0}", "+10"},
                          {500, 20, 0.3f, 0.0f, "{0} coins", "20 coins"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        auto& n = Box("N" + c.end).Add<game::UITextNumber>();
        // The text is added after the counting component here, so the reference is set by hand.
        n.text = &n.gameObject()->Add<engine::Text>();
        bool done = false;
        int frames = 0;
        n.DOAnimation(c.from, c.to, c.time, c.delay, c.fomat, [&] { done = true; });
        EXPECT_EQ(n.value(), c.from);
        // Stopping at nine tenths of the delay keeps clear of the frame in which counting begins.
        world.RunFor(c.delay * 0.9);
        EXPECT_EQ(n.value(), c.from) << "nothing moves during the delay";
        // The frame limit makes a callback that never comes end in a failed check, not in an
        // endless loop.
        while (!done && frames < 200) {
            world.Step(1);
            ++frames;
        }
        // The time already waited plus the frames stepped must match delay plus time, within two
        // and a half frames. In the second case 0.225 s have passed, so about 31 or 32 frames more
        // reach 0.75 s.
        EXPECT_NEAR(c.delay * 0.9 + frames / 60.0, c.delay + c.time, 2.5 / 60.0);
        EXPECT_EQ(n.text->text(), c.end);
    }
}

TEST_F(Counting, ATimeOfZeroShowsTheEndAtOnceAndANewCountReplacesTheOld) {
    auto& n = Box("N").Add<game::UITextNumber>();
    n.text = &n.gameObject()->Add<engine::Text>();
    bool done = false;
    // The callback must run inside this call, since no frame is stepped before done is checked.
    n.DOAnimation(0, 77, 0.0f, 0.0f, "{0}", [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(n.text->text(), "77");
    int firstDone = 0;
    n.DOAnimation(0, 1000, 1.0f, 0.0f, "{0}", [&] { ++firstDone; });
    world.RunFor(0.3);
    // The new count starts from the value on show, as the first is cut off 0.3 s into its second.
    n.DOAnimation(n.value(), 5, 0.2f, 0.0f, "{0}");
    // This runs to 1.8 s after the first count began, well past its end, so an old count still
    // alive would have overwritten the 5 and raised firstDone.
    world.RunFor(1.5);
    EXPECT_EQ(n.text->text(), "5") << "the older count never comes back";
    EXPECT_EQ(firstDone, 0);
}

struct Reward : ScreensWorld {
    game::UIReward* bar = nullptr;
    engine::Slider* slider = nullptr;
    engine::Image* fill = nullptr;
    engine::Text* percent = nullptr;
    Reward() {
        engine::GameObject& g = Inactive("Reward", nullptr);
        bar = &g.Add<game::UIReward>();
        bar->sliderProcess = slider = &Box("Slider", &g).Add<engine::Slider>();
        bar->imgFill = fill = &Fill("Fill", &g);
        bar->processStatus = percent = &Label("Percent", &g);
        g.SetActive(true);
    }
};

TEST_F(Reward, StartsEmptyAndFillsFromTheWins) {
    EXPECT_EQ(percent->text(), "0%");
    // The image's fill runs against the slider: it is one minus the value, so an empty bar has a
    // fill of 1.
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
    struct Case {
        int wins, rewardCount;
        float value;
        bool atOnce;
    };
    // The value is the wins left over after whole rewards, as a share of rewardCount: 7 of 5
    // leaves 2, which is 0.4. When wins divide evenly, as with 10 of 5, the bar is full, not
    // empty; only 0 wins give 0.
    const Case cases[] = {{10, 5, 1.0f, false}, {7, 5, 0.4f, false},        {0, 5, 0.0f, true},
                          {5, 5, 1.0f, false},  {4, 3, 1.0f / 3.0f, false}, {6, 3, 1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wins) + " of " + std::to_string(c.rewardCount));
        // Zero is set at once, so each case begins from an empty bar and not from the last result.
        bar->process(0.0f);
        user().totalWin = c.wins;
        config->gameConfig.rewardCount = c.rewardCount;
        // Init works from the wins and rewardCount, so both must be set before it.
        bar->Init();
        if (!c.atOnce) {
            EXPECT_FLOAT_EQ(bar->process(), 0.0f) << "the stored value changes when the run ends";
            world.RunFor(0.3);
        }
        EXPECT_NEAR(bar->process(), c.value, 1e-5f);
        EXPECT_NEAR(slider->value(), c.value, 1e-5f);
        EXPECT_NEAR(fill->fillAmount(), 1.0f - c.value, 1e-5f);
        // The label rounds down: a third shows as 33%.
        EXPECT_EQ(percent->text(), std::to_string(static_cast<int>(std::floor(c.value * 100.0f))) + "%");
    }
}

TEST_F(Reward, ZeroOrTheSameValueIsSetAtOnce) {
    bar->process(0.6f);
    world.RunFor(0.3);
    // The bar already stands at 0.6, so there is nothing to run and the checks follow without a
    // step.
    bar->process(0.6f);
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    EXPECT_EQ(percent->text(), "60%");
    bar->process(0.0f);
    EXPECT_FLOAT_EQ(bar->process(), 0.0f);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_EQ(percent->text(), "0%");
    // A run on its way shows whole percentages as it passes them.
    bar->process(0.5f);
    world.RunFor(0.125);
    EXPECT_GT(slider->value(), 0.0f);
    EXPECT_LT(slider->value(), 0.5f);
    // The expected label comes from the slider's own position at this moment, so no easing curve
    // is assumed.
    EXPECT_EQ(percent->text(), std::to_string(static_cast<int>(std::floor(slider->value() * 100.0f))) + "%");
}

struct Gift : ScreensWorld {
    game::PopupReward* popup = nullptr;
    engine::GameObject *giftCanvas = nullptr, *rewardCanvas = nullptr;
    engine::Button *claim = nullptr, *byAds = nullptr, *select = nullptr, *close = nullptr;
    // Two separate sprites are enough here: the checks compare the references to tell which
    // default was chosen.
    engine::SpriteRef coin = std::make_shared<engine::Sprite>(), gift = std::make_shared<engine::Sprite>();

    Gift() {
        engine::GameObject& g = Inactive("PopupReward", nullptr, {800, 800});
        Anim(g).navigation = game::UIAnimation::NavigationType::Popup;
        popup = &g.Add<game::PopupReward>();
        popup->anim = g.GetComponent<game::UIAnimation>();
        // The gift's parts hang under one canvas and the reward's under another, so the popup can
        // swap the two faces by switching the canvases.
        popup->giftCanvas = giftCanvas = &Box("GiftCanvas", &g);
        popup->giftCover = &Box("Cover", giftCanvas).Add<engine::Image>();
        popup->giftTransform = popup->giftCover->transform();
        popup->giftSpriteDefault = gift;
        popup->coinSpriteDefault = coin;
        popup->titleReward = &Label("Title", &g);
        popup->descriptionReward = &Label("Description", &g);
        popup->rewardCanvas = rewardCanvas = &Box("RewardCanvas", &g);
        popup->rewardTransform = Box("Reward", rewardCanvas).transform();
        popup->imageReward = &Box("RewardImage", rewardCanvas).Add<engine::Image>();
        popup->claimButton = claim = &Btn("Claim", &g);
        popup->claimByAdsButton = byAds = &Btn("ClaimByAds", &g);
        popup->selectButton = select = &Btn("Select", &g);
        popup->closeButton = close = &Btn("Close", &g);
        g.SetActive(true);
        world.Step(1);
    }
};

TEST_F(Gift, ShowFillsTheGiftFaceAndItsButtons) {
    int claimed = 0, hidden = 0;
    // The null is the cover, which makes the popup fall back on its default gift, and coin is the
    // picture of the reward. The last argument turns auto-select off, so the select and close
    // buttons stay.
    game::PopupReward::Show([&] { ++claimed; }, [&] { ++hidden; }, "daily gift", "", nullptr, coin, false);
    EXPECT_EQ(popup->titleReward->text(), "DAILY GIFT");
    EXPECT_FALSE(Shown(popup->descriptionReward.get())) << "an empty description is hidden";
    EXPECT_EQ(popup->giftCover->sprite(), gift) << "no cover given: the default gift";
    EXPECT_TRUE(Shown(popup->imageReward.get()));
    EXPECT_TRUE(Shown(giftCanvas));
    EXPECT_FALSE(Shown(rewardCanvas));
    EXPECT_TRUE(Shown(byAds));
    EXPECT_FALSE(Shown(claim));
    EXPECT_TRUE(Shown(select));
    EXPECT_TRUE(Shown(close));
    // The buttons are pressed only once the show animation has ended.
    ASSERT_TRUE(Until([&] { return popup->anim->Status() == game::UIAnimStatus::IsShow; }));
    Click(*byAds);
    EXPECT_EQ(claimed, 1);
    Click(*close);
    EXPECT_EQ(hidden, 1);
    ASSERT_TRUE(Until([&] { return popup->anim->Status() == game::UIAnimStatus::IsHide; }));

    // This shorter form takes no pictures: the cover becomes the default coin instead of the
    // default gift, and the reward image is hidden.
    game::PopupReward::Show(nullptr, nullptr, "", "coins!", false);
    EXPECT_FALSE(Shown(byAds)) << "no claim action, no claim button";
    EXPECT_FALSE(Shown(popup->titleReward.get()));
    EXPECT_EQ(popup->giftCover->sprite(), coin);
    EXPECT_FALSE(Shown(popup->imageReward.get()));
}

TEST_F(Gift, AutoSelectOpensTheGiftAsSoonAsItIsShownThenClosesItself) {
    int hidden = 0;
    game::PopupReward::Show(
        nullptr, [&] { ++hidden; }, "bonus", "", true);
    EXPECT_FALSE(Shown(select));
    EXPECT_FALSE(Shown(close));
    ASSERT_TRUE(Until([&] { return popup->anim->Status() == game::UIAnimStatus::IsShow; }));
    // Reaching IsShow must not swap the faces yet; the reward canvas comes a little later, when
    // the shake is over.
    EXPECT_TRUE(Shown(giftCanvas)) << "the gift shakes first";
    ASSERT_TRUE(Until([&] { return Shown(rewardCanvas); }, 1.0));
    EXPECT_FALSE(Shown(giftCanvas));
    EXPECT_EQ(SoundCount("sfx_unlock"), 1);
    // By now the reward has finished rising to 150 and growing to full size, before the popup
    // hides itself.
    world.RunFor(0.3);
    EXPECT_NEAR(popup->rewardTransform->localPosition().y, 150.0f, 0.5f);
    EXPECT_NEAR(popup->rewardTransform->localScale().x, 1.0f, 1e-3f);
    // Nothing is clicked here, so the hide and its single callback must come from auto-select.
    ASSERT_TRUE(Until([&] { return popup->anim->Status() == game::UIAnimStatus::IsHide; }, 1.0));
    EXPECT_EQ(hidden, 1);
}

}  // namespace
}  // namespace screens
