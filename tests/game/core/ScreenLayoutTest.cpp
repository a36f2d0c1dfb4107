// What the player sees once each screen has finished coming in, over the real start-up scene and
// stage: the start-up toast on the splash, the loading tip, the in-game screen with its toast,
// score and combo, and both results. Rects come from what the UI draws this frame (canvas-group
// fades included), so an element that a show animation moved or hid is measured where it is.
#include <map>
#include <optional>

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameUIManager.h"
#include "game/core/InstallGame.h"
#include "game/data/GameStatisticsManager.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageHP.h"
#include "game/ui/screens/CoinManager.h"
#include "game/ui/screens/UIGameOver.h"
#include "game/ui/screens/UIInGame.h"
#include "game/ui/screens/UIMainScreen.h"
#include "tests/game/core/FlowFixture.h"

namespace flow {
namespace {

using game::GameUIManager;
using game::UIAnimStatus;
using game::UIToast;

// Brings the game to a chosen moment, freezes what the UI draws there into a list, and measures
// screen parts from that list. The helpers that drive the game wait on states and screen statuses
// with time limits, so a screen is measured only once it has settled. ExpectApart takes its own
// snapshot; a test that calls the bounds or draw-order helpers directly has to capture first, and
// again after stepping the world. Paths handed to ExpectApart are relative to the UI root, while
// the other helpers take full paths.
const std::string kUI = "Canvas/UIRoot";
const std::string kToastBar = kUI + "/Toast/Slot/Bar";

struct Part {
    std::string path;  // under the UI root
    // A part that is not required may be absent, but if it is drawn it must still keep clear of
    // the others.
    bool required;     // must be on screen at that moment
};

struct ScreenLayout : FlowWorld {
    StateRecord states;
    // A snapshot that does not follow the world: the helpers below read it as it was at the last
    // Capture.
    engine::DrawList drawn;

    // The game as the app installs it (the toast's sounds go through the sound manager).
    ScreenLayout() { game::InstallGame(world); }

    // Layout is brought up to date first, so the rects include text or sizes changed since the
    // last step.
    void Capture() {
        engine::Canvas::ForceUpdateCanvases();
        drawn = engine::Canvas::CollectDrawLists();
    }

    // The bounds of everything drawn by `path` and the objects under it; none when nothing is.
    std::optional<engine::Rect> Bounds(const std::string& path) {
        // A missing object gives the same answer as one that draws nothing, so callers need no
        // separate check.
        engine::GameObject* root = Find(path);
        if (!root) return std::nullopt;
        std::optional<engine::Rect> out;
        for (const auto& item : drawn) {
            // An item faded out completely is still in the list but cannot be seen, so it must not
            // stretch the bounds.
            if (!item.graphic || item.color.a <= 0.0f) continue;
            if (!item.graphic->transform()->IsChildOf(root->transform())) continue;
            if (item.rect.width <= 0.0f || item.rect.height <= 0.0f) continue;
            // Grows the rect to the smallest one holding both: (10, 10)-(50, 30) joined with (40,
            // 20)-(90, 60) gives (10, 10)-(90, 60). The first item is taken as it is, so the
            // origin is not pulled in by an empty start.
            out = out ? engine::Rect::MinMax(glm::min(out->min(), item.rect.min()),
                                             glm::max(out->max(), item.rect.max()))
                      : item.rect;
        }
        return out;
    }

    // The index of the last draw item of `path`'s objects; -1 when it draws nothing.
    int LastDrawn(const std::string& path) {
        // The path must name an object that exists, unlike in Bounds. Items faded to nothing count
        // here too, because only the order matters.
        engine::GameObject* root = Find(path);
        int last = -1;
        for (int i = 0; i < static_cast<int>(drawn.size()); ++i)
            if (drawn[i].graphic && drawn[i].graphic->transform()->IsChildOf(root->transform())) last = i;
        return last;
    }
    // Later items draw over earlier ones, so one group lies wholly above another when its first
    // index is greater than the other's last. A top group that draws nothing gives -1, which can
    // never be greater, so that comparison fails as it should.
    int FirstDrawn(const std::string& path) {
        engine::GameObject* root = Find(path);
        for (int i = 0; i < static_cast<int>(drawn.size()); ++i)
            if (drawn[i].graphic && drawn[i].graphic->transform()->IsChildOf(root->transform())) return i;
        return -1;
    }

    // No two of the parts overlap on the screen (touching edges is fine).
    void ExpectApart(const std::string& screen, const std::vector<Part>& parts) {
        SCOPED_TRACE(screen);
        Capture();
        std::map<std::string, engine::Rect> seen;
        for (const Part& p : parts) {
            auto r = Bounds(kUI + "/" + p.path);
            // Only parts that were drawn go on to the overlap check; an absent one is reported
            // here if it was required.
            if (r)
                seen[p.path] = *r;
            else
                EXPECT_FALSE(p.required) << p.path << " is not on the screen";
        }
        // The inner loop starts after the outer one, so each pair is compared once and no part is
        // compared with itself: seven parts make 21 pairs.
        for (auto a = seen.begin(); a != seen.end(); ++a)
            for (auto b = std::next(a); b != seen.end(); ++b) {
                const engine::Rect both = a->second.Intersect(b->second);
                // Both directions must exceed half a unit to count. Parts sharing a strip 40 wide
                // and 0.3 high pass as touching, while 40 by 2 fails.
                EXPECT_FALSE(both.width > 0.5f && both.height > 0.5f)
                    << a->first << " [" << a->second.x << ", " << a->second.y << ", " << a->second.xMax()
                    << ", " << a->second.yMax() << "] overlaps " << b->first << " [" << b->second.x << ", "
                    << b->second.y << ", " << b->second.xMax() << ", " << b->second.yMax() << "]";
            }
    }

    // A missing message object reads as "not up", so this can be polled before the toast has
    // appeared.
    bool ToastUpWith(const std::string& text) {
        engine::GameObject* message = Find(kToastBar + "/Message");
        return UIToast::Status == UIAnimStatus::IsShow && message &&
               message->GetComponent<engine::Text>()->text() == text;
    }

    // The picture on the toast's icon, by its texture's content path.
    std::string ToastIcon() {
        auto* icon = Find(kToastBar + "/Icon")->GetComponent<engine::Image>();
        return icon && icon->sprite() ? icon->sprite()->texture : "";
    }
    // Whether the sound manager has played the clip since the launch.
    static bool Played(const std::string& clip) {
        // A sound may sit in the manager's own list or on an object in the world named after its
        // clip, so both places are searched.
        for (const auto& o : game::SoundManager::soundObjList)
            if (o.aSource && o.aSource->clip() && o.aSource->clip()->name() == clip) return true;
        for (const auto& g : engine::World::Current()->objects())
            if (g->name() == "TempAudio - " + clip) return true;
        return false;
    }

    // Goes from loading through the idle state and the main screen to play, the way a player
    // would, by pressing the play button.
    void ToPlay() {
        ASSERT_NE(LoadMain(), nullptr);
        ASSERT_TRUE(UntilState(GameState::Idle)) << log->Dump();
        // Reaching Idle does not by itself mean the menu has finished coming in, so the click
        // waits for its status as well.
        ASSERT_TRUE(Until([] { return GameUIManager::MainScreen()->Status() == UIAnimStatus::IsShow; }, 3.0));
        ASSERT_TRUE(Click(kUI + "/MainScreen/PlayButton"));
        ASSERT_TRUE(UntilState(GameState::Play, 3.0));
    }

    // Plays from the launch up to a settled result. The state changes first and the screen comes
    // in after it, so the two are awaited in that order.
    void ToResult(bool win) {
        ToPlay();
        if (win)
            GameStateManager::WaitComplete();
        else
            GameStateManager::WaitGameOver();
        ASSERT_TRUE(UntilState(win ? GameState::Complete : GameState::GameOver, 4.0));
        ASSERT_TRUE(Until([] { return game::UIGameOver::instance->Status == UIAnimStatus::IsShow; }, 3.0));
        world.RunFor(0.6);  // the buttons come 0.25 s after the panel, and the purse counts in
    }
};

TEST_F(ScreenLayout, TheStartUpMessageShowsOnTheSplashClearOfItsTitle) {
    ASSERT_NE(LoadMain(), nullptr);
    // The message has to be up within 0.9 s of the scene loading.
    ASSERT_TRUE(Until([this] { return ToastUpWith("Loading...Please wait!!"); }, 0.9)) << log->Dump();
    ExpectApart(
        "splash",
        {{"Splash/Title", true}, {"Splash/Subtitle", true}, {"Splash/Wait", true}, {"Toast/Slot/Bar", true}});
    EXPECT_GT(FirstDrawn(kToastBar), LastDrawn(kUI + "/Splash")) << "the toast draws over the splash";
    EXPECT_EQ(ToastIcon(), "icons/toast_loading.png");
}

TEST_F(ScreenLayout, TheFirstStagesLoadingTipShowsClearOfTheLoadingScreen) {
    ASSERT_NE(LoadMain(), nullptr);
    ASSERT_TRUE(UntilState(GameState::LoadGame, 3.0));
    const std::string startUp = "Loading...Please wait!!";
    // The tip's wording is not fixed here, so it is known by its kind: a toast of the Loading type
    // is up, and its text is no longer the start-up message.
    ASSERT_TRUE(Until(
        [this, &startUp] {
            return UIToast::Status == UIAnimStatus::IsShow &&
                   UIToast::toastType == UIToast::ToastType::Loading && !ToastUpWith(startUp) &&
                   Find(kUI + "/LoadingScreen")->activeInHierarchy();
        },
        3.0))
        << "a tip takes over the bar while the stage loads";
    world.RunFor(0.35);  // the bar swaps messages with a quick fade
    Capture();
    // The wait above reads only status and text. This asks for visible pixels, which a message
    // still at zero alpha would not give.
    EXPECT_TRUE(Bounds(kToastBar + "/Message").has_value()) << "the tip is drawn";
    EXPECT_EQ(ToastIcon(), "icons/toast_tip.png");
    ExpectApart("loading", {{"LoadingScreen/Title", true},
                            {"LoadingScreen/Ring", true},
                            {"LoadingScreen/Bar", true},
                            {"LoadingScreen/Status", false},
                            {"Toast/Slot/Bar", true}});
}

TEST_F(ScreenLayout, InPlayTheToastScoreAndComboKeepClearOfThePauseButtonAndTheStrip) {
    ToPlay();
    // Taken before the notice arrives, so that finding the clip afterwards can only be the
    // notice's doing.
    ASSERT_FALSE(Played("sfx_notification"));
    ASSERT_TRUE(Until([this] { return ToastUpWith("Let's GOOOO"); }, 3.0));
    EXPECT_EQ(ToastIcon(), "icons/toast_notification.png");
    EXPECT_TRUE(Played("sfx_notification")) << "a notice is heard as well as seen";
    // A run that scores past the stage's best and strings perfects together.
    game::GameStatisticsManager::Score(120);
    // The combo label is expected to read this 3 further down, just as the score label reads the
    // 120.
    game::GameStatisticsManager::Perfect(3);
    world.RunFor(0.5);
    // The bar is a required part below, so a toast that had already left is caught here first.
    ASSERT_TRUE(UIToast::Status == UIAnimStatus::IsShow);
    const std::string screen = "InGameScreen/";
    // No boss event has been posted yet, so the health bar is optional here; it becomes required
    // in the boss fight check.
    ExpectApart("in game", {{screen + "PauseButton", true},
                            {screen + "LevelStrip", true},
                            {screen + "Score", true},
                            {screen + "Combo", true},
                            {screen + "Praise", true},
                            {screen + "BossHealth", false},
                            {"Toast/Slot/Bar", true}});
    EXPECT_EQ(Find(kUI + "/InGameScreen/Score/Value")->GetComponent<engine::Text>()->text(), "120");
    EXPECT_EQ(Find(kUI + "/InGameScreen/Combo")->GetComponent<engine::Text>()->text(), "3");
    EXPECT_EQ(Find(kUI + "/InGameScreen/Praise/PerfectToast/Text")->GetComponent<engine::Text>()->text(),
              "HIGH SCORE");

    // A boss fight adds its health bar and countdown to all of that.
    game::PostEvent(game::EventID::OnUpDateHpBoss, game::MessageHP{10, 3});
    // Posting the two events is enough to bring up the boss parts, without playing on to a real
    // boss.
    game::PostEvent(game::EventID::OnCountDownKillBoss, 2.9f);
    world.RunFor(0.2);
    ASSERT_TRUE(UIToast::Status == UIAnimStatus::IsShow);
    ExpectApart("boss fight", {{screen + "PauseButton", true},
                               {screen + "LevelStrip", true},
                               {screen + "Score", true},
                               {screen + "Combo", true},
                               {screen + "Praise", true},
                               {screen + "BossHealth", true},
                               {screen + "CountDownBoss", true},
                               {"Toast/Slot/Bar", true}});
    EXPECT_EQ(Errors(), 0) << log->Dump();
}

TEST_F(ScreenLayout, AWinsTitleSitsUnderTheLevelLineAndThePursePaysIn) {
    ToPlay();
    // Read before the win is asked for, since the pay changes the total.
    const int before = game::CoinManager::totalCoin();
    engine::Text* purse = Find(kUI + "/ResultScreen/Purse/Amount")->GetComponent<engine::Text>();
    // ToResult is not used here because it returns only after the purse has had time to count;
    // this test needs the moment the screen first turns active.
    GameStateManager::WaitComplete();
    ASSERT_TRUE(Until([this] { return Find(kUI + "/ResultScreen")->activeInHierarchy(); }, 4.0));
    EXPECT_EQ(purse->text(), std::to_string(before)) << "the purse shows what was held before the pay";
    ASSERT_TRUE(Until([] { return game::UIGameOver::instance->Status == UIAnimStatus::IsShow; }, 3.0));
    // Leaves the count time to finish, so the label can be compared with the final total.
    world.RunFor(1.0);
    const int after = game::CoinManager::totalCoin();
    // A win has to pay at least 5 coins; the exact sum is left open.
    EXPECT_GE(after, before + 5);
    EXPECT_EQ(purse->text(), std::to_string(after)) << "and counts up to what is held now";
    const std::string panel = "ResultScreen/Panel/";
    ExpectApart("victory", {{panel + "Level", true},
                            {panel + "Outcome/Win/Title", true},
                            {panel + "Hero", false},
                            {panel + "Coins", true},
                            {panel + "NextButton", true},
                            {panel + "BackButton", true},
                            {"ResultScreen/Purse", true}});
    EXPECT_EQ(Errors(), 0) << log->Dump();
}

TEST_F(ScreenLayout, ALossesTitleSitsUnderTheLevelLine) {
    ToResult(false);
    const std::string panel = "ResultScreen/Panel/";
    // Same layout as the win, with the Lose title in the outcome and a restart button where a win
    // offers the next stage.
    ExpectApart("defeat", {{panel + "Level", true},
                           {panel + "Outcome/Lose/Title", true},
                           {panel + "Hero", false},
                           {panel + "Coins", true},
                           {panel + "RestartButton", true},
                           {panel + "BackButton", true},
                           {"ResultScreen/Purse", true}});
    EXPECT_EQ(Errors(), 0) << log->Dump();
}

TEST_F(ScreenLayout, AHeldFingerShowsTheStagesDragMarkerUnderItAndLiftingPutsItAway) {
    ToPlay();
    Capture();
    for (const char* marker : {"DragMarkers/Anchor", "DragMarkers/Point"}) {
        const auto rest = Bounds(marker);
        // At rest a marker may either draw nothing or be parked with its whole rect at or below
        // zero on y.
        EXPECT_TRUE(!rest || rest->yMax() <= 0.0f)
            << marker << " waits off the screen until a finger is held";
    }
    // The move is (160, 20), about 161 long, which is more than the 110 the leash allows. The
    // point should therefore stop near (649, 514), short of the finger.
    const glm::vec2 down(540, 500), held(700, 520);
    engine::SyntheticInput::Press(down);
    // The press gets a step of its own, so the anchor settles at the first touch before the finger
    // moves.
    world.Step(1);
    engine::SyntheticInput::MoveTo(held);
    world.Step(2);
    Capture();
    const auto anchor = Bounds("DragMarkers/Anchor");
    const auto point = Bounds("DragMarkers/Point");
    ASSERT_TRUE(anchor && point) << "both markers draw while the finger is held";
    EXPECT_NEAR(anchor->center().x, down.x, 1.0f);
    EXPECT_NEAR(anchor->center().y, down.y, 1.0f);
    // The point follows the finger on its leash: towards it, at most the drag distance away.
    const glm::vec2 leash = point->center() - down;
    EXPECT_NEAR(glm::length(leash), 110.0f, 1.0f);
    // The dot product of two unit vectors is the cosine of the angle between them, so 0.999 allows
    // about 2.5 degrees off the finger's direction.
    EXPECT_GT(glm::dot(glm::normalize(leash), glm::normalize(held - down)), 0.999f);
    EXPECT_LT(LastDrawn("DragMarkers"), FirstDrawn(kUI + "/InGameScreen/PauseButton"))
        << "the markers draw under the screens";

    engine::SyntheticInput::Release(held);
    world.Step(2);
    Capture();
    // Stricter than at the start: after the lift the markers must draw nothing at all, so being
    // parked off the screen would not be enough.
    EXPECT_FALSE(Bounds("DragMarkers/Anchor"));
    EXPECT_FALSE(Bounds("DragMarkers/Point"));
}

}  // namespace
}  // namespace flow
