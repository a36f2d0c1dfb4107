// Fingers: the order of their notifications, their positions and ages, taps and what is not a
// tap, and turning screen points into world points through a camera.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>
#include <vector>

#include "engine/core/testing/TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/InstallInput.h"
#include "engine/input/Screen.h"
#include "engine/input/ScreenToWorld.h"
#include "engine/input/SyntheticInput.h"
#include "engine/input/TouchInput.h"

namespace {

using engine::Finger;
using engine::SyntheticInput;
using engine::TouchInput;

// Plays synthetic presses, moves and releases into a world with input installed and checks the
// finger notifications that come out. A recorder subscribes to four events and copies the finger's
// fields at the moment of each call, because the same finger object keeps changing from frame to
// frame. The tests step the world, then compare the order, positions and ages that were noted.
// Others look at the fingers directly, through a kept pointer, a test for the user interface, or a
// camera that turns screen points into world points.
struct Note {
    std::string kind;
    int index;
    glm::vec2 start, screen, last;
    float age;
};

// Subscribes to every finger notification and keeps what each one saw.
struct Recorder {
    std::vector<Note> notes;
    // The lambdas hold this object's address, so the recorder must not be moved or copied while
    // they are subscribed.
    void Listen() {
        TouchInput::OnFingerDown.Add([this](Finger& f) { Keep("down", f); });
        TouchInput::OnFingerUpdate.Add([this](Finger& f) { Keep("update", f); });
        TouchInput::OnFingerUp.Add([this](Finger& f) { Keep("up", f); });
        TouchInput::OnFingerTap.Add([this](Finger& f) { Keep("tap", f); });
    }
    void Keep(const char* kind, const Finger& f) {
        notes.push_back(
            {kind, f.index, f.startScreenPosition, f.screenPosition, f.lastScreenPosition, f.age});
    }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (auto& n : notes) out.push_back(n.kind);
        return out;
    }
    int Count(const std::string& kind) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (auto& note : notes) n += note.kind == kind;
        return n;
    }
};

struct TouchFixture : ::testing::Test {
    engine::testing::World world;
    Recorder rec;
    void SetUp() override {
        engine::InstallInput(world);
        rec.Listen();
    }
};

TEST_F(TouchFixture, ADragIsDownThenAnUpdateEveryFrameThenUp) {
    const glm::vec2 from(100.0f, 100.0f), to(400.0f, 250.0f);
    SyntheticInput::Drag(from, to, 3);
    SyntheticInput::Play(world);
    world.Step(1);

    // Five updates come from a three-step drag: one at the start point, one for each step, and one
    // more resting at the end.
    const std::vector<std::string> expected = {"down",   "update", "update", "update",
                                               "update", "update", "up"};
    ASSERT_EQ(rec.Kinds(), expected);
    // Each step covers a third of the way, (300, 150) / 3 = (100, 50).
    const glm::vec2 path[] = {from, {200.0f, 150.0f}, {300.0f, 200.0f}, to, to};
    for (int i = 0; i < 5; ++i) {
        // Note 0 is the down, so update i is found at i + 1.
        const Note& n = rec.notes[static_cast<std::size_t>(i + 1)];
        EXPECT_EQ(n.start, from) << "update " << i;
        EXPECT_LT(glm::distance(n.screen, path[i]), 1e-3f) << "update " << i;
        // The first update has no earlier frame to look back to, so its last position is the start
        // point itself.
        EXPECT_LT(glm::distance(n.last, path[i > 0 ? i - 1 : 0]), 1e-3f) << "update " << i;
        // Age starts at 0 on the first update and grows by one frame of 1/60 s, reaching 4/60 =
        // 0.067 s on the fifth.
        EXPECT_NEAR(n.age, static_cast<float>(i) / 60.0f, 1e-4f) << "update " << i;
        EXPECT_EQ(n.index, 0) << "the mouse pointer is finger 0";
    }
    EXPECT_EQ(rec.notes.back().screen, to);
    EXPECT_TRUE(TouchInput::fingers().empty());
}

TEST_F(TouchFixture, TapsAreShortAndStayCloseScaledByDensity) {
    struct Case {
        const char* what;
        int heldFrames;  // frames between the down frame and the up frame
        float wander;    // pixels moved away (and back when `returns`)
        bool returns;
        float dpi;
        bool tap;
    };
    // The up is applied heldFrames + 1 frames after the down: 13 gives 14/60 = 0.23 s and 20 gives
    // 21/60 = 0.35 s, one on each side of the time limit. The same 40 pixels are 1/4 inch at 160
    // dpi but only 1/12 inch at 480, hence a tap on the denser screen.
    const Case cases[] = {
        {"quick tap", 0, 0.0f, false, 160.0f, true},
        {"held 0.23 s", 13, 0.0f, false, 160.0f, true},
        {"held 0.35 s is a press", 20, 0.0f, false, 160.0f, false},
        {"small wobble", 3, 20.0f, false, 160.0f, true},
        {"long move", 3, 40.0f, false, 160.0f, false},
        {"long move that comes back", 3, 40.0f, true, 160.0f, false},
        {"same move on a denser screen", 3, 40.0f, false, 480.0f, true},
    };
    for (const Case& c : cases) {
        // The recorder lives through all cases, so the counts below are only right if each case
        // starts with an empty list.
        rec.notes.clear();
        engine::Screen::dpi(c.dpi);
        const glm::vec2 at(500.0f, 500.0f);
        SyntheticInput::Press(at, 2);
        world.Step(1);
        for (int i = 0; i < c.heldFrames; ++i) {
            // The move out is queued on the first held frame and the move back on the second, so a
            // case that returns needs heldFrames of at least 2.
            if (i == 0 && c.wander > 0.0f) SyntheticInput::MoveTo(at + glm::vec2(c.wander, 0.0f), 2);
            if (i == 1 && c.returns) SyntheticInput::MoveTo(at, 2);
            world.Step(1);
        }
        // Releasing where the finger already is adds no movement of its own. For the returning
        // case this is the start point, so the travel in between has to be remembered to rule out
        // a tap.
        SyntheticInput::Release(c.returns || c.wander == 0.0f ? at : at + glm::vec2(c.wander, 0.0f), 2);
        world.Step(1);
        EXPECT_EQ(rec.Count("up"), 1) << c.what;
        EXPECT_EQ(rec.Count("tap"), c.tap ? 1 : 0) << c.what;
        if (c.tap) {
            EXPECT_EQ(rec.Kinds().back(), "tap") << c.what << ": the tap follows the up";
        }
        // Lets the lifted finger leave before the next case presses pointer 2 again.
        world.Step(1);
    }
}

// Pointer 5 goes down before pointer 1, so sorting by index would give the opposite order and
// fail.
TEST_F(TouchFixture, FingersAreHandledInTheOrderTheyWentDown) {
    SyntheticInput::Press({10.0f, 10.0f}, 5);
    world.Step(1);
    SyntheticInput::Press({20.0f, 20.0f}, 1);
    world.Step(1);
    ASSERT_EQ(TouchInput::fingers().size(), 2u);
    EXPECT_EQ(TouchInput::fingers()[0]->index, 5);
    EXPECT_EQ(TouchInput::fingers()[1]->index, 1);
    // Drops the notes of the presses, leaving one update per finger from the next step.
    rec.notes.clear();
    world.Step(1);
    ASSERT_EQ(rec.notes.size(), 2u);
    EXPECT_EQ(rec.notes[0].index, 5);
    EXPECT_EQ(rec.notes[1].index, 1);
    EXPECT_EQ(engine::Input::touchCount(), 2);
}

TEST_F(TouchFixture, AKeptFingerReadsUnsetAfterItLifts) {
    Finger* kept = nullptr;
    TouchInput::OnFingerDown.Add([&](Finger& f) { kept = &f; });
    SyntheticInput::Tap({30.0f, 30.0f});
    // The tap's press is applied in this step and its release in the next, so the finger is still
    // set here.
    world.Step(1);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->set);
    world.Step(1);
    EXPECT_FALSE(kept->set);
    // On the up frame the finger is no longer set, but its up and tap flags can still be read
    // through the kept pointer.
    EXPECT_TRUE(kept->up && kept->tap);
    world.Step(1);
    EXPECT_FALSE(kept->set) << "still a valid object after it went back to the pool";
}

TEST_F(TouchFixture, StartedOverGuiComesFromTheUiTest) {
    // Synthetic positions are screen points with y up, so the press at y = 1500 counts as over the
    // interface and the one at y = 200 does not.
    TouchInput::overGuiTest = [](glm::vec2 p) { return p.y > 1000.0f; };
    SyntheticInput::Press({10.0f, 1500.0f}, 1);
    SyntheticInput::Press({10.0f, 200.0f}, 2);
    world.Step(1);
    auto all = TouchInput::GetFingers();
    // Passing true leaves out fingers that started over the interface.
    auto game = TouchInput::GetFingers(true);
    ASSERT_EQ(all.size(), 2u);
    ASSERT_EQ(game.size(), 1u);
    EXPECT_EQ(game[0]->index, 2);
}

// Maps pixels onto a ground plane: x/100 across, the distance up, y/100 forward.
class GroundCamera : public engine::ScreenToWorld {
public:
    glm::vec3 ScreenToWorldPoint(const glm::vec3& s) const override {
        return {s.x / 100.0f, s.z, s.y / 100.0f};
    }
};

TEST_F(TouchFixture, WorldPositionsGoThroughTheGivenOrMainCamera) {
    SyntheticInput::Drag({100.0f, 200.0f}, {300.0f, 200.0f}, 1);
    // The first step presses at (100, 200) and the second moves to (300, 200). The finger is still
    // down after that, so it can be found.
    world.Step(2);
    Finger* f = TouchInput::FindFinger(0);
    ASSERT_NE(f, nullptr);
    GroundCamera cam;
    // The camera gives 300 / 100 = 3 across, the distance 10 up, and 200 / 100 = 2 forward.
    EXPECT_EQ(f->GetWorldPosition(10.0f, &cam), glm::vec3(3.0f, 10.0f, 2.0f));
    EXPECT_EQ(f->GetStartWorldPosition(10.0f, &cam), glm::vec3(1.0f, 10.0f, 2.0f));
    // The difference of the two world points, (3, 10, 2) - (1, 10, 2); the distance cancels out.
    EXPECT_EQ(f->GetWorldDelta(10.0f, &cam), glm::vec3(2.0f, 0.0f, 0.0f));
    // Without a camera the screen point comes back unchanged, with the distance as z.
    EXPECT_EQ(f->GetWorldPosition(10.0f), glm::vec3(300.0f, 200.0f, 10.0f)) << "no camera at all";
    {
        // Lives only in this scope, so that the check after it sees what its destruction leaves
        // behind.
        GroundCamera main;
        engine::ScreenToWorld::main(&main);
        EXPECT_EQ(f->GetWorldPosition(4.0f), glm::vec3(3.0f, 4.0f, 2.0f));
    }
    EXPECT_EQ(engine::ScreenToWorld::main(), nullptr) << "a destroyed main camera unregisters itself";
}

}  // namespace
