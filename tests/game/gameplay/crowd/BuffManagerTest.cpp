// Timed boosts: start at once on the pick-up's identifier, one update a frame from the next
// frame on, end when their time is up; a second pick-up restarts, never stacks; a new stage or a
// finish ends them all.
#include <gtest/gtest.h>

#include "game/gameplay/crowd/BuffManager.h"
#include "game/gameplay/events/MessageBuff.h"
#include "tests/game/gameplay/crowd/CrowdFixture.h"

namespace crowdtest {
namespace {

using game::BuffData;
using game::BuffManager;
using game::EventID;
using game::GameStateManager;
using game::MessageBuff;

BuffData Buff(EventID id, float seconds) {
    BuffData b;
    b.eventOn = id;
    b.totalTime = seconds;
    return b;
}

struct Buffs : CrowdWorld {
    BuffManager* buffs = nullptr;

    // Fills the table before the manager's first frame, since Start reads it then, and listens
    // only afterwards. Call it once at the top of a test, before any pick-up.
    void Make(std::vector<BuffData> table) {
        buffs = &AddConfigured<BuffManager>(world.Spawn("BuffManager"),
                                            [&](BuffManager& m) { m.buffes = std::move(table); });
        world.Step(1);  // Start: the table by identifier
        events.Listen({EventID::OnBoostActive, EventID::OnBoostDeactive, EventID::OnBoostUpdate});
    }
    // A boost pick-up: the buff's identifier, with itself as the payload.
    void PickUp(EventID id) { game::PostEvent(id, id); }
    // Hands back a reference into the logged entry, so the entry has to outlive its use; the loop
    // over updates therefore works on a local copy of the list.
    static const MessageBuff& M(const EventLog::Entry& e) { return e.param.As<MessageBuff>(); }
};

// Each update reports the time before its own frame is added, so update i carries i frames: 0 for
// the first, and with a 10 s buff a process of 0.25 at 2.5 s. The entry with identifier None sits
// between the two real buffs to show that it does not disturb them.
TEST_F(Buffs, ASpeedBoostStartsAtOnceUpdatesEveryFrameAndEndsWhenItsTimeIsUp) {
    Make({Buff(EventID::OnBoostSpeed, 10), Buff(EventID::None, 3), Buff(EventID::OnBoostShield, 5)});
    const int pickFrame = engine::Time::frameCount();
    PickUp(EventID::OnBoostSpeed);
    ASSERT_EQ(events.Count(EventID::OnBoostActive), 1);
    EXPECT_EQ(M(events.Of(EventID::OnBoostActive)[0]).eventID, EventID::OnBoostSpeed);
    EXPECT_EQ(M(events.Of(EventID::OnBoostActive)[0]).totalTime, 0.0f) << "only the identifier is set";
    EXPECT_TRUE(buffs->IsActive(EventID::OnBoostSpeed));
    EXPECT_FALSE(buffs->IsActive(EventID::OnBoostShield));
    EXPECT_FALSE(buffs->IsActive(EventID::OnBoostActive)) << "no such buff";

    // Two seconds of slack over the buff's ten, so a buff that does not end fails here instead of
    // running on.
    ASSERT_TRUE(world.RunUntil([&] { return events.Count(EventID::OnBoostDeactive) > 0; }, 12.0));
    const auto updates = events.Of(EventID::OnBoostUpdate);
    const auto end = events.Of(EventID::OnBoostDeactive);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(M(end[0]).eventID, EventID::OnBoostSpeed);
    EXPECT_FALSE(buffs->IsActive(EventID::OnBoostSpeed));

    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(updates.front().frame, pickFrame + 1) << "the first update comes the frame after the pick-up";
    EXPECT_EQ(M(updates.front()).elapsed, 0.0f);
    const float dt = world.frameTime();
    for (std::size_t i = 0; i < updates.size(); ++i) {
        const MessageBuff& m = M(updates[i]);
        ASSERT_EQ(updates[i].frame, pickFrame + 1 + static_cast<int>(i)) << "one update every frame";
        EXPECT_EQ(m.eventID, EventID::OnBoostSpeed);
        EXPECT_EQ(m.totalTime, 10.0f);
        EXPECT_NEAR(m.elapsed, static_cast<float>(i) * dt, 1e-4f);
        EXPECT_FLOAT_EQ(m.process, m.elapsed / 10.0f);
        EXPECT_LT(m.elapsed, 10.0f);
    }
    // The frame that finds the time used up posts the end in place of an update, so no update
    // reports a full 10 s.
    EXPECT_EQ(end[0].frame, updates.back().frame + 1) << "ends the frame after its last update";
    EXPECT_NEAR(static_cast<float>(updates.size()) * dt, 10.0f, 1.5f * dt) << "about ten seconds of updates";
    EXPECT_EQ(events.Count(EventID::OnBoostActive), 1);
}

// Restarting at t = 6 sets elapsed back to 0, which moves the end from 10 to 16. Stacking would
// have given 20. Listeners therefore have to cope with a second activation that has no
// deactivation before it.
TEST_F(Buffs, ASecondPickUpRestartsTheBuffInsteadOfStacking) {
    Make({Buff(EventID::OnBoostSpeed, 10)});
    PickUp(EventID::OnBoostSpeed);
    world.RunFor(6.0);
    PickUp(EventID::OnBoostSpeed);
    EXPECT_EQ(events.Count(EventID::OnBoostActive), 2);
    EXPECT_EQ(events.Count(EventID::OnBoostDeactive), 0) << "a restart does not end the running buff";
    EXPECT_EQ(buffs->buffes[0].elapsed, 0.0f);
    world.RunFor(9.9);  // t = 15.9
    EXPECT_TRUE(buffs->IsActive(EventID::OnBoostSpeed));
    world.RunFor(0.2);  // t = 16.1
    EXPECT_FALSE(buffs->IsActive(EventID::OnBoostSpeed));
    EXPECT_EQ(events.Count(EventID::OnBoostDeactive), 1);
}

// The end is checked before an update is posted. This order matters for a total time of 0, where
// the progress would be 0 / 0.
TEST_F(Buffs, AZeroSecondBuffEndsTheNextFrameWithoutAnUpdate) {
    Make({Buff(EventID::OnBoostShield, 0)});
    PickUp(EventID::OnBoostShield);
    EXPECT_TRUE(buffs->IsActive(EventID::OnBoostShield));
    world.Step(1);
    EXPECT_FALSE(buffs->IsActive(EventID::OnBoostShield));
    EXPECT_EQ(events.Count(EventID::OnBoostUpdate), 0);
    EXPECT_EQ(events.Count(EventID::OnBoostDeactive), 1);
}

// Listeners must accept an end for a buff that was not running. The None entry gets no such event,
// which is why three table rows give two deactivations.
TEST_F(Buffs, ReadyAndFinishingEndEveryConfiguredBuffActiveOrNot) {
    struct Case {
        const char* name;
        void (*set)();
        int deactivations;
    };
    const Case cases[] = {
        {"Ready", [] { GameStateManager::Ready(); }, 2},
        {"Finishing", [] { GameStateManager::Finishing(game::InteractType::FinishGame); }, 2},
        {"Play leaves them running", [] { GameStateManager::Play(); }, 0},
        {"Pause leaves them running", [] { GameStateManager::Pause(); }, 0},
    };
    Make({Buff(EventID::OnBoostSpeed, 10), Buff(EventID::None, 3), Buff(EventID::OnBoostShield, 5)});
    for (const Case& c : cases) {
        // Leaves the previous row's state, so that each call below really changes it. The log is
        // cleared after the pick-up, so only events caused by that change are counted.
        GameStateManager::None();
        PickUp(EventID::OnBoostSpeed);
        events.Clear();
        c.set();
        const auto ended = events.Of(EventID::OnBoostDeactive);
        ASSERT_EQ(static_cast<int>(ended.size()), c.deactivations) << c.name;
        if (c.deactivations) {
            EXPECT_EQ(M(ended[0]).eventID, EventID::OnBoostSpeed) << c.name << ": in table order";
            EXPECT_EQ(M(ended[1]).eventID, EventID::OnBoostShield)
                << c.name << ": never activated, ended anyway";
        }
        EXPECT_EQ(buffs->IsActive(EventID::OnBoostSpeed), c.deactivations == 0) << c.name;
    }
}

// With the time scale at 0 the frames still run but add no time, so 20 s of them leave a 10 s buff
// where it was.
TEST_F(Buffs, APausedGameStandsTheBuffStill) {
    Make({Buff(EventID::OnBoostSpeed, 10)});
    PickUp(EventID::OnBoostSpeed);
    world.RunFor(1.0);
    const float at = buffs->buffes[0].elapsed;
    engine::Time::timeScale(0.0f);
    world.RunFor(20.0);
    EXPECT_EQ(buffs->buffes[0].elapsed, at);
    EXPECT_TRUE(buffs->IsActive(EventID::OnBoostSpeed));
}

// The event that was heard and the buff that is started are separate: the manager hears
// OnBoostSpeed, but looks up the payload. The lookup fails before any activation is posted, and
// the exception passes through PostEvent.
TEST_F(Buffs, AnIdentifierWithoutABuffIsAnErrorToThePoster) {
    Make({Buff(EventID::OnBoostSpeed, 10)});
    try {
        game::PostEvent(EventID::OnBoostSpeed, EventID::OnBoostShield);  // the payload names the buff
        FAIL() << "expected an error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Cannot found buff 'OnBoostShield'");
    }
    EXPECT_EQ(events.Count(EventID::OnBoostActive), 0);
    EXPECT_FALSE(buffs->IsActive(EventID::OnBoostShield));
}

// The duplicate is logged and skipped, not thrown, so the table goes on to the shield. The first
// entry's 10 s win over the second's 3.
TEST_F(Buffs, ATableWithADuplicateSaysSoAndKeepsTheFirst) {
    BuffData second = Buff(EventID::OnBoostSpeed, 3);
    Make({Buff(EventID::OnBoostSpeed, 10), second, Buff(EventID::OnBoostShield, 5)});
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "'OnBoostSpeed' is configured twice")) << log->Dump();
    ASSERT_EQ(buffs->DicBuffesByEventID.size(), 2u);
    EXPECT_EQ(buffs->DicBuffesByEventID.at(EventID::OnBoostSpeed)->totalTime, 10.0f);
    PickUp(EventID::OnBoostShield);
    EXPECT_TRUE(buffs->IsActive(EventID::OnBoostShield)) << "the buffs after the duplicate still work";
}

// Disabling takes the listeners off and enabling puts them back. The final count of 1 shows that
// switching off and on leaves no second registration, which would start the buff twice per
// pick-up.
TEST_F(Buffs, ADisabledManagerHearsNoPickUp) {
    Make({Buff(EventID::OnBoostSpeed, 10)});
    buffs->enabled(false);
    PickUp(EventID::OnBoostSpeed);
    EXPECT_FALSE(buffs->IsActive(EventID::OnBoostSpeed));
    buffs->enabled(true);
    PickUp(EventID::OnBoostSpeed);
    EXPECT_TRUE(buffs->IsActive(EventID::OnBoostSpeed));
    EXPECT_EQ(
        game::EventDispatcher::Instance()->ListenerCount(EventID::OnBoostSpeed, game::DispatcherType::Normal),
        1);
}

}  // namespace
}  // namespace crowdtest
