// The raw input layer: queued events applied in the input phase, per-frame flags, the y flip
// from window pixels to engine screen space, and fast presses that must not be lost.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/testing/TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/InstallInput.h"
#include "engine/input/Screen.h"

namespace {

using engine::Input;
using engine::Key;

// Records what Update sees, to show events land before the game's code runs.
class KeyProbe : public engine::Component {
public:
    // One row per Update call; held is what GetKey returned, while down and up are the one-frame
    // flags.
    struct Seen {
        bool down, held, up;
    };
    std::vector<Seen> seen;
    // Rows are added in frame order, so the index into seen is the number of the frame since the
    // probe was spawned.
    void Update() override {
        seen.push_back(
            {Input::GetKeyDown(Key::Space), Input::GetKey(Key::Space), Input::GetKeyUp(Key::Space)});
    }
};

struct InputFixture : ::testing::Test {
    engine::testing::World world;
    void SetUp() override { engine::InstallInput(world); }
};

// The steps add up to 1 + 2 + 2 = 5 frames, with the press queued between frames 0 and 1 and the
// release between frames 2 and 3.
TEST_F(InputFixture, KeyEventsWaitForTheNextInputPhaseAndLastOneFrame) {
    auto& probe = world.Spawn("Probe").Add<KeyProbe>();
    world.Step(1);
    Input::InjectKeyDown(Key::Space);
    EXPECT_FALSE(Input::GetKey(Key::Space)) << "applied before the frame's input phase";
    world.Step(2);
    Input::InjectKeyUp(Key::Space);
    world.Step(2);
    ASSERT_EQ(probe.seen.size(), 5u);
    // Columns are down, held, up. The press shows from row 1 and its down flag is gone in row 2;
    // in row 3 the release sets up and has already cleared held.
    const bool expected[5][3] = {{false, false, false},
                                 {true, true, false},
                                 {false, true, false},
                                 {false, false, true},
                                 {false, false, false}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(probe.seen[i].down, expected[i][0]) << "frame " << i;
        EXPECT_EQ(probe.seen[i].held, expected[i][1]) << "frame " << i;
        EXPECT_EQ(probe.seen[i].up, expected[i][2]) << "frame " << i;
    }
}

TEST_F(InputFixture, BackKeyIsEscapeOrThePhoneBackButton) {
    struct Case {
        Key key;
        bool back;
    };
    // All cases share one world, so each releases its key and steps once more before the next one
    // starts; a key left down would spill into the following case.
    for (auto c :
         {Case{Key::Escape, true}, Case{Key::Back, true}, Case{Key::Space, false}, Case{Key::Enter, false}}) {
        Input::InjectKeyDown(c.key);
        world.Step(1);
        EXPECT_EQ(Input::backKeyDown(), c.back) << static_cast<int>(c.key);
        // The key is still held during this step, so only the end of the one-frame flag can make
        // the next check pass.
        world.Step(1);
        EXPECT_FALSE(Input::backKeyDown()) << "only on the frame it went down";
        Input::InjectKeyUp(c.key);
        world.Step(1);
    }
}

TEST_F(InputFixture, WindowPixelsAreFlippedToYUpOnce) {
    engine::Screen::SetSize(1080, 1920);
    Input::InjectPointerDown(Input::kMousePointer, {100.0f, 200.0f});
    world.Step(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Window y counts down from the top and engine y counts up from the bottom: 1920 - 200 = 1720.
    EXPECT_EQ(Input::mousePosition(), glm::vec3(100.0f, 1720.0f, 0.0f));
    EXPECT_EQ(Input::touchCount(), 0) << "the mouse is not a touch";

    // The size changes while the button is down. The flip has to use the new height, 1280 - 0 =
    // 1280; the former one would give 1920.
    engine::Screen::SetSize(720, 1280);
    Input::InjectPointerMove(Input::kMousePointer, {10.0f, 0.0f});
    world.Step(1);
    EXPECT_EQ(Input::mousePosition(), glm::vec3(10.0f, 1280.0f, 0.0f)) << "the top edge is the screen height";
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(InputFixture, TouchesGoThroughTheirPhases) {
    engine::Screen::SetSize(1000, 1000);
    Input::InjectPointerDown(3, {100.0f, 900.0f});
    world.Step(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    // The flip applies to touches as well: 1000 - 900 = 100.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100.0f, 100.0f));
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Began);
    // No event is queued for this frame, so a finger that is down but did not move turns from
    // Began to Stationary.
    world.Step(1);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Stationary);
    Input::InjectPointerMove(3, {130.0f, 880.0f});
    world.Step(1);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Moved);
    // The delta is taken after the flip. Window y fell from 900 to 880, which is a rise from 100
    // to 120 on the screen, so y is +20 and not -20.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30.0f, 20.0f));
    Input::InjectPointerUp(3, {130.0f, 880.0f});
    world.Step(1);
    ASSERT_EQ(Input::touchCount(), 1) << "a lifted touch is still seen on its last frame";
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Ended);
    world.Step(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

// Down, up, down is queued for a pointer and for a key before a single step. The first down and up
// share one frame, and the second down must wait, or the two presses would merge into one.
TEST_F(InputFixture, APressAfterAReleaseInTheSameFrameWaitsForTheNextFrame) {
    Input::InjectPointerDown(0, {10.0f, 10.0f});
    Input::InjectPointerUp(0, {10.0f, 10.0f});
    Input::InjectPointerDown(0, {50.0f, 10.0f});
    Input::InjectKeyDown(Key::A);
    Input::InjectKeyUp(Key::A);
    Input::InjectKeyDown(Key::A);
    world.Step(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // Held is false although both edge flags are set, because the release was applied after the
    // press within the same frame.
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetKeyDown(Key::A) && Input::GetKeyUp(Key::A));
    // What remains is one pointer press and one key press, the third event of each sequence.
    EXPECT_EQ(Input::queuedEventCount(), 2);
    world.Step(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // The waiting press keeps its own position, x = 50, rather than that of the first press at x =
    // 10.
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 50.0f);
    EXPECT_TRUE(Input::GetKeyDown(Key::A) && Input::GetKey(Key::A));
    EXPECT_EQ(Input::queuedEventCount(), 0);
}

// A finger, a key and the second mouse button are held when everything is cancelled, so each kind
// of input has to report its own release.
TEST_F(InputFixture, CancelAllReleasesWhatIsHeldAndDropsWaitingPresses) {
    Input::InjectPointerDown(1, {10.0f, 10.0f});
    Input::InjectKeyDown(Key::W);
    Input::InjectMouseButton(1, true, {5.0f, 5.0f});
    world.Step(1);
    Input::InjectPointerDown(2, {20.0f, 20.0f});  // never applied
    Input::CancelAll();
    // The cancellation shows up in this frame's input phase, where the game can still react to it
    // through the usual up flags and the Canceled phase.
    world.Step(1);
    // Exactly one touch is left, the one that was applied. A count of 2 would mean the waiting
    // press of finger 2 had survived.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Canceled);
    EXPECT_TRUE(Input::GetKeyUp(Key::W));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    world.Step(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKey(Key::W));
}

// The same press and release is played with the switch on and off; the mouse button flags must
// follow the switch on the down frame and on the up frame.
TEST_F(InputFixture, TheFirstTouchActsAsTheMouseUnlessTurnedOff) {
    for (bool simulate : {true, false}) {
        Input::simulateMouseWithTouches = simulate;
        Input::InjectPointerDown(1, {10.0f, 10.0f});
        world.Step(1);
        EXPECT_EQ(Input::GetMouseButtonDown(0), simulate);
        EXPECT_EQ(Input::GetMouseButton(0), simulate);
        Input::InjectPointerUp(1, {10.0f, 10.0f});
        world.Step(1);
        EXPECT_EQ(Input::GetMouseButtonUp(0), simulate);
        // A lifted touch is still listed on its last frame, so one more step empties the list and
        // makes the next round's press the first touch again.
        world.Step(1);
    }
}

TEST(InputInstall, TeardownClearsStateAndTheScreen) {
    {
        // The inner scope destroys this world before the checks below it, which is what they are
        // about.
        engine::testing::World world;
        engine::InstallInput(world);
        engine::InstallInput(world);  // a second install adds nothing
        engine::Screen::SetSize(640, 480);
        Input::InjectKeyDown(Key::Space);
        world.Step(1);
        EXPECT_TRUE(Input::GetKeyDown(Key::Space));
        EXPECT_TRUE(engine::InputInstalled(world));
    }
    // The key was never released, so only the teardown can have cleared it.
    EXPECT_FALSE(Input::GetKey(Key::Space));
    // The 640 x 480 set above is gone and the size is back at 1080 x 1920, so a size chosen in one
    // world does not reach the next.
    EXPECT_EQ(engine::Screen::width(), 1080);
    EXPECT_EQ(engine::Screen::height(), 1920);
    // Input events are injected through static calls that take no world, so this press is accepted
    // even though the new world has no hook to apply it.
    engine::testing::World next;
    Input::InjectKeyDown(Key::Space);
    next.Step(1);
    EXPECT_FALSE(Input::GetKey(Key::Space)) << "a world without the input hook applies nothing";
}

}  // namespace
