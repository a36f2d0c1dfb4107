// The level objects through real trigger contacts: what each one posts, in which states, and
// how it makes itself single-use.
#include <functional>
#include <string>

#include "LevelFixture.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/crowd/BuffManager.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/events/MessageInteractItem.h"
#include "game/gameplay/level/DisbleOnTriggerBoost.h"
#include "game/gameplay/level/InteractAlly.h"
#include "game/gameplay/level/InteractBoost.h"
#include "game/gameplay/level/InteractFinish.h"
#include "game/gameplay/level/InteractJump.h"
#include "game/gameplay/level/InteractWeapon.h"
#include "game/gameplay/level/TriggerCoin.h"
#include "game/gameplay/level/TriggerComplete.h"
#include "game/state/InteractType.h"

using game::EventID;
using game::GameState;
using game::GameStateManager;
using game::InteractType;
using leveltest::LevelWorld;
using leveltest::SetState;

namespace {}  // namespace

// Which pick-ups act in which states: one entry of an ally, the event it posts, and whether the
// object hid itself.
TEST_F(LevelWorld, EachPickUpActsOnlyInItsStates) {
    // One row of the table below: a pick-up named by `what`, the state it is entered in and what
    // must come of it. The name is the key into `kinds`, so both tables have to spell it alike.
    struct Case {
        const char* what;
        GameState state;
        int posts;       // of `event`
        bool hidesSelf;  // the zone's own object after the entry
    };
    using Make = std::function<engine::GameObject&(LevelWorld&)>;
    // How to build one kind of zone and which event to count for it. `make` is a factory, so each
    // row gets a fresh zone that no earlier entry has used up.
    struct Kind {
        const char* what;
        EventID event;
        Make make;
    };
    // The zones carry different component types, so each lambda hands back the GameObject, the one
    // thing the loop needs from all of them. Weapon and boost are built without a parent to hide.
    const Kind kinds[] = {
        {"ally", EventID::OnItemPickUp,
         [](LevelWorld& w) -> engine::GameObject& { return *w.Zone<game::InteractAlly>("A").gameObject(); }},
        {"weapon", EventID::OnItemPickUp,
         [](LevelWorld& w) -> engine::GameObject& {
             return *w.Zone<game::InteractWeapon>("W", glm::vec3(0), [](auto& c) {
                          c.weapon = InteractType::Hammer;
                      }).gameObject();
         }},
        {"boost", EventID::OnBoostSpeed,
         [](LevelWorld& w) -> engine::GameObject& {
             return *w.Zone<game::InteractBoost>("B", glm::vec3(0), [](auto& c) {
                          c.eventOn = EventID::OnBoostSpeed;
                      }).gameObject();
         }},
        {"jump", EventID::OnJumpBlock,
         [](LevelWorld& w) -> engine::GameObject& { return *w.Zone<game::InteractJump>("J").gameObject(); }},
        {"coin", EventID::OnDeath,
         [](LevelWorld& w) -> engine::GameObject& { return *w.Zone<game::TriggerCoin>("C").gameObject(); }},
    };
    // The weapon is the one kind here that still posts in Finishing. Ally and coin hide themselves
    // when taken, while weapon, boost and jump pad stay up even after a post.
    const Case cases[] = {
        {"ally", GameState::Play, 1, true},         {"ally", GameState::Finishing, 0, false},
        {"ally", GameState::Pause, 0, false},       {"weapon", GameState::Play, 1, false},
        {"weapon", GameState::Finishing, 1, false}, {"weapon", GameState::Pause, 0, false},
        {"weapon", GameState::Idle, 0, false},      {"boost", GameState::Play, 1, false},
        {"boost", GameState::Finishing, 0, false},  {"jump", GameState::Play, 1, false},
        {"jump", GameState::Pause, 0, false},       {"coin", GameState::Play, 1, true},
        {"coin", GameState::Finishing, 0, false},   {"coin", GameState::Ready, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " in " + ToString(c.state));
        const Kind* kind = nullptr;
        // Names are compared as strings because comparing the two char pointers would not compare
        // their text. A row with an unknown name stops at the assertion below instead of
        // dereferencing null.
        for (const Kind& k : kinds)
            if (std::string(k.what) == c.what) kind = &k;
        ASSERT_NE(kind, nullptr);
        engine::GameObject& zone = kind->make(*this);
        engine::GameObject& ally = Ally();
        // The log is shared by all rows, so it is emptied and pointed at this row's event alone.
        // Otherwise the posts of earlier rows would be counted again.
        events.entries.clear();
        events.Stop();
        events.Listen({kind->event});
        // The state is set once the zone and the ally exist but before they touch, so the entry
        // itself is judged in that state. The ally is still parked near z = -100 here.
        SetState(c.state);
        Enter({&ally}, zone.transform()->position());
        EXPECT_EQ(events.Count(kind->event), c.posts);
        EXPECT_EQ(!zone.activeSelf(), c.hidesSelf);
        // Clear the road for the next case.
        Leave({&ally});
        // All these zones stand at the origin. One left behind, such as a weapon that never hides,
        // would also meet the next row's ally and could add a post.
        engine::Destroy(&zone);
        engine::Destroy(&ally);
        world.Step(1);
    }
}

// Both bodies are placed on the same spot before physics runs, so their contacts arrive together.
// The second one must find the ally already taken, which `isPickUp` records.
TEST_F(LevelWorld, AllyIsRecruitedOnceByTwoAlliesInOneStepAndAgainAfterReEnable) {
    auto& pick = Zone<game::InteractAlly>("WaitingAlly", glm::vec3(0, 0, 5));
    engine::GameObject& a = Ally("A");
    engine::GameObject& b = Ally("B");
    events.Listen({EventID::OnItemPickUp});
    GameStateManager::Play();

    Enter({&a, &b}, glm::vec3(0, 0, 5));
    ASSERT_EQ(events.Count(EventID::OnItemPickUp), 1);
    const auto& m = events.entries[0].param.As<game::MessageInteractItem>();
    EXPECT_EQ(m.interactType, InteractType::Ally);
    // The message names the waiting ally's own object as its source, not the body that walked into
    // it. The assertion on the count above also guards `entries[0]`.
    EXPECT_EQ(m.source.get(), pick.gameObject());
    EXPECT_TRUE(pick.isPickUp);
    EXPECT_FALSE(pick.gameObject()->activeSelf());

    // Shown again (a pool's reuse): a fresh pick-up, taken by whoever stands in it.
    pick.gameObject()->SetActive(true);
    // Enabling the object again must clear the flag by itself; the test never resets it by hand.
    EXPECT_FALSE(pick.isPickUp);
    // Both bodies are moved away before the next physics step, so the re-enabled zone does not
    // catch them where they stood. Then A alone enters, and the running total goes from 1 to 2.
    Leave({&a, &b});
    Enter({&a}, glm::vec3(0, 0, 5));
    EXPECT_EQ(events.Count(EventID::OnItemPickUp), 2);
}

// What makes a weapon single-use is its parent being hidden. With a parent, two allies give one
// post; without one nothing is hidden and both allies post; with `isPickUp` already set nobody
// does.
TEST_F(LevelWorld, WeaponsPostTheirKindAndHideTheirParent) {
    struct Case {
        InteractType weapon;
        bool withParent;
        bool inert;  // isPickUp ticked by the designer
        int postsForTwoAllies;
    };
    const Case cases[] = {
        {InteractType::Hammer, true, false, 1},   {InteractType::Baseball_bat, true, false, 1},
        {InteractType::Shield, true, false, 1},   {InteractType::Glass, true, false, 1},
        {InteractType::Glasses, false, false, 2}, {InteractType::Hammer, true, true, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.weapon)) + (c.withParent ? " with parent" : " alone") +
                     (c.inert ? " inert" : ""));
        // Each row gets its own place, z = 10, 20 and so on up to 60. Holders are not destroyed
        // between rows and some stay active, so a shared place would let an old weapon post again.
        const glm::vec3 at(0, 0, 10.0f * static_cast<float>(++n));
        engine::GameObject& holder = world.Spawn("WeaponHolder");
        holder.transform()->position(at);
        auto& weapon = Zone<game::InteractWeapon>(
            "Weapon", at,
            [&](game::InteractWeapon& w) {
                w.weapon = c.weapon;
                // Set before the component is added, so this also checks that waking the weapon
                // does not clear a flag that was ticked beforehand.
                w.isPickUp = c.inert;
                if (c.withParent) w.parent = engine::Handle<engine::GameObject>(&holder);
            },
            &holder);
        engine::GameObject& a = Ally();
        engine::GameObject& b = Ally();
        events.Stop();
        events.entries.clear();
        events.Listen({EventID::OnItemPickUp});
        GameStateManager::Play();
        Enter({&a, &b}, at);
        ASSERT_EQ(events.Count(EventID::OnItemPickUp), c.postsForTwoAllies);
        for (const auto& e : events.entries) {
            EXPECT_EQ(e.param.As<game::MessageInteractItem>().interactType, c.weapon);
            // The source is the object carrying the weapon component, also when it is the holder
            // above it that gets hidden.
            EXPECT_EQ(e.param.As<game::MessageInteractItem>().source.get(), weapon.gameObject());
        }
        // The holder goes away just when it was named as parent and the weapon was really taken.
        // For the inert Hammer this gives !(true && false), so the holder stays active.
        EXPECT_EQ(holder.activeSelf(), !(c.withParent && !c.inert));
        Leave({&a, &b});
    }
}

// The boss weapon with nobody hiding it: taken in Play, and again in Finishing by the next ally.
TEST_F(LevelWorld, BossWeaponWithoutParentIsTakenAgainDuringTheFinish) {
    // No parent is set, so the first pick-up leaves the weapon in place for the second ally.
    Zone<game::InteractWeapon>("Glass", glm::vec3(0, 0, 3), [](auto& w) { w.weapon = InteractType::Glass; });
    engine::GameObject& a = Ally("A");
    engine::GameObject& b = Ally("B");
    events.Listen({EventID::OnItemPickUp});
    // As the crowd does on a boss weapon: the fight starts.
    game::RegisterListener(EventID::OnItemPickUp, [](const game::EventParam& p) {
        if (p.As<game::MessageInteractItem>().interactType == InteractType::Glass)
            GameStateManager::Finishing(InteractType::FinishBoss);
    });
    GameStateManager::Play();
    Enter({&a}, glm::vec3(0, 0, 3));
    ASSERT_EQ(events.Count(EventID::OnItemPickUp), 1);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Finishing);
    // A is still standing in the zone and does not post a second time. The total of 2 is therefore
    // one post from each ally, the second of them made in Finishing.
    Enter({&b}, glm::vec3(0, 0, 3));
    EXPECT_EQ(events.Count(EventID::OnItemPickUp), 2);
    // The lambda was registered straight with the dispatcher, so it is removed by clearing all
    // listeners. The log's own list is emptied as well, before the fixture's destructor calls Stop
    // on it.
    game::EventDispatcher::Instance()->ClearAllListener();
    events.listeners.clear();
}

// Centring changes x and y but keeps the zone's own z: (3.5, 2, 42) becomes (0, 0.5, 42), although
// the weapon itself stands at z = 40. No frame is run before the check, so it has to happen as the
// component wakes.
TEST_F(LevelWorld, WeaponCentresItsNoWeaponZoneWhenEnabled) {
    engine::GameObject& noWeapon = world.Spawn("TriggerNoWeapon");
    noWeapon.transform()->position(glm::vec3(3.5f, 2.0f, 42.0f));
    auto& weapon = Zone<game::InteractWeapon>("Glasses", glm::vec3(2, 0, 40), [&](auto& w) {
        w.weapon = InteractType::Glasses;
        w.tfTriggerNoweapon = engine::Handle<engine::GameObject>(&noWeapon);
    });
    glm::vec3 p = noWeapon.transform()->position();
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 0.5f);
    EXPECT_FLOAT_EQ(p.z, 42.0f);
    // Every enable puts it back.
    noWeapon.transform()->position(glm::vec3(-1, 0, 43));
    // Switched off first so that the next call is a real enable. Then x goes from -1 back to 0
    // while the moved z of 43 is kept.
    weapon.gameObject()->SetActive(false);
    weapon.gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(noWeapon.transform()->position().x, 0.0f);
    EXPECT_FLOAT_EQ(noWeapon.transform()->position().z, 43.0f);
}

// Boosts go through the buff manager, and the wall only gives way while the speed buff runs.
struct BoostRoad : LevelWorld {
    game::BuffManager* buffs = nullptr;
    BoostRoad() {
        // The buff list is filled before the component joins its object, because the manager
        // builds its table from it at Start. A buff added to the list later would not be in that
        // table.
        auto b = std::make_unique<game::BuffManager>();
        b->buffes.resize(2);
        b->buffes[0].eventOn = EventID::OnBoostSpeed;
        // Three seconds far outlast a case: three calls of Enter and Leave take six frames, 0.1 s,
        // so a buff is still running when it is checked.
        b->buffes[0].totalTime = 3.0f;
        b->buffes[1].eventOn = EventID::OnBoostShield;
        b->buffes[1].totalTime = 3.0f;
        buffs = static_cast<game::BuffManager*>(world.Spawn("BuffManager").AddComponent(std::move(b)));
        world.Step(1);  // Start builds its table
    }
};

// The ally enters, leaves and enters again. With a parent the first entry hides the zone along
// with its holder, so the second finds nothing and there is one post; without a parent there are
// two.
TEST_F(BoostRoad, BoostStartsItsBuffAndHidesItsParentOnce) {
    struct Case {
        EventID buff;
        bool withParent;
        int postsForTwoEntries;
    };
    for (const Case c : {Case{EventID::OnBoostSpeed, true, 1}, Case{EventID::OnBoostShield, true, 1},
                         Case{EventID::OnBoostSpeed, false, 2}}) {
        SCOPED_TRACE(std::string(ToString(c.buff)) + (c.withParent ? " with parent" : " alone"));
        // Without this a buff left running by the previous case would make the IsActive check pass
        // even if this boost did nothing.
        buffs->ResetAll();
        engine::GameObject& holder = world.Spawn("BoostHolder");
        Zone<game::InteractBoost>(
            "Boost", glm::vec3(0, 0, 20),
            [&](game::InteractBoost& b) {
                b.eventOn = c.buff;
                if (c.withParent) b.parentActive = engine::Handle<engine::GameObject>(&holder);
            },
            &holder);
        engine::GameObject& a = Ally();
        events.Stop();
        events.entries.clear();
        events.Listen({c.buff, EventID::OnBoostActive});
        GameStateManager::Play();
        Enter({&a}, glm::vec3(0, 0, 20));
        Leave({&a});
        Enter({&a}, glm::vec3(0, 0, 20));
        ASSERT_EQ(events.Count(c.buff), c.postsForTwoEntries);
        // The post carries its own event id as the parameter, the same form in which the wall test
        // below starts a buff by hand.
        EXPECT_EQ(events.Of(c.buff)[0].param.AsEventID(), c.buff);
        EXPECT_TRUE(buffs->IsActive(c.buff));
        // OnBoostActive comes once per boost taken, also when the buff is already running: in the
        // case without a parent the second entry falls well inside the first one's 3 s.
        EXPECT_EQ(events.Count(EventID::OnBoostActive), c.postsForTwoEntries);
        EXPECT_EQ(holder.activeSelf(), !c.withParent);
        Leave({&a});
        // Every case uses the same spot at z = 20, and a boost without a parent is still active
        // there, so it must go before the next case.
        engine::Destroy(&holder);
        world.Step(1);
    }
}

TEST_F(BoostRoad, WallBreaksOnlyForTheBoostedCrowd) {
    struct Case {
        const char* what;
        EventID activeBuff;  // None: no buff running
        GameState state;
        bool breaks;
    };
    // The shield row shows that the wall asks for its own buff and not for just any. The last row
    // shows that a running speed buff is not enough outside Play.
    const Case cases[] = {
        {"no boost", EventID::None, GameState::Play, false},
        {"shield only", EventID::OnBoostShield, GameState::Play, false},
        {"speed", EventID::OnBoostSpeed, GameState::Play, true},
        {"speed while finishing", EventID::OnBoostSpeed, GameState::Finishing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buffs->ResetAll();
        GameStateManager::Play();
        // Starts the buff directly, with no boost zone involved. It is posted in Play, and the
        // state under test is set further down, so in the last row the buff is already running
        // when the finish begins.
        if (c.activeBuff != EventID::None) game::PostEvent(c.activeBuff, c.activeBuff);
        engine::GameObject& wall = world.Spawn("Wall");
        wall.tag("Trap");
        Zone<game::DisbleOnTriggerBoost>(
            "WallTrigger", glm::vec3(0, 0, 30),
            [&](game::DisbleOnTriggerBoost& d) {
                // `eventOn` is left alone, so the wall waits for the buff it has by default,
                // OnBoostSpeed.
                d.parentActive = engine::Handle<engine::GameObject>(&wall);
            },
            &wall);
        engine::GameObject& a = Ally();
        events.Stop();
        events.entries.clear();
        events.Listen({EventID::OnDeath});
        SetState(c.state);
        Enter({&a}, glm::vec3(0, 0, 30));
        ASSERT_EQ(events.Count(EventID::OnDeath), c.breaks ? 1 : 0);
        EXPECT_EQ(wall.activeSelf(), !c.breaks);
        if (c.breaks) {
            const auto& m = events.entries[0].param.As<game::MessageAttack>();
            EXPECT_EQ(m.attacker.get(), &a);
            // The victim is the wall named as `parentActive`, not the trigger child that felt the
            // contact. Damage, time and delay are all zero in this message.
            EXPECT_EQ(m.victim.get(), &wall);
            EXPECT_EQ(m.damage, 0.0f);
            EXPECT_EQ(m.time, 0.0f);
            EXPECT_EQ(m.delay, 0.0f);
        }
        Leave({&a});
        engine::Destroy(&wall);
        world.Step(1);
    }
}

TEST_F(LevelWorld, CoinReportsItsOwnDeathWithTheAllyAsAttacker) {
    auto& coin = Zone<game::TriggerCoin>("Coin", glm::vec3(1, 0, 8));
    coin.gameObject()->tag("Coin");
    engine::GameObject& a = Ally();
    events.Listen({EventID::OnDeath});
    GameStateManager::Play();
    Enter({&a}, glm::vec3(1, 0, 8));
    ASSERT_EQ(events.Count(EventID::OnDeath), 1);
    const auto& m = events.entries[0].param.As<game::MessageAttack>();
    EXPECT_EQ(m.attacker.get(), &a);
    // Unlike the wall, the coin names its own object as the victim, and it is that same object
    // which is hidden.
    EXPECT_EQ(m.victim.get(), coin.gameObject());
    EXPECT_FALSE(coin.gameObject()->activeSelf());
}

// Two allies reaching a coin in the same physics step take it once: one death, one coin's pay.
TEST_F(LevelWorld, CoinIsTakenOnceByTwoAlliesInOneStep) {
    auto& coin = Zone<game::TriggerCoin>("Coin", glm::vec3(-1, 0, 6));
    coin.gameObject()->tag("Coin");
    engine::GameObject& a = Ally("A");
    engine::GameObject& b = Ally("B");
    events.Listen({EventID::OnDeath});
    GameStateManager::Play();
    Enter({&a, &b}, glm::vec3(-1, 0, 6));
    ASSERT_EQ(events.Count(EventID::OnDeath), 1);
    EXPECT_FALSE(coin.gameObject()->activeSelf());
}

TEST_F(LevelWorld, JumpPadSpringsForTheAllyAndSquashesWhenLeft) {
    auto& pad = Zone<game::InteractJump>("JumpPad", glm::vec3(0, 0, 12), [](auto& j) {
        j.scaleYstart = 0.25f;
        j.timeDelayScale = 0.5f;
    });
    // The pad is already squashed when it wakes, before any frame has run. Only y is scaled.
    EXPECT_FLOAT_EQ(pad.transform()->localScale().y, 0.25f);
    engine::GameObject& a = Ally();
    events.Listen({EventID::OnJumpBlock});

    // Paused: no jump, no spring; leaving still resets.
    GameStateManager::Pause();
    Enter({&a}, glm::vec3(0, 0, 12));
    EXPECT_EQ(events.Count(EventID::OnJumpBlock), 0);
    pad.transform()->localScale(glm::vec3(1, 0.8f, 1));  // as if left mid-spring
    Leave({&a});
    // The reset on leaving does not depend on the state: here it happens while paused, and without
    // a jump having been posted.
    EXPECT_FLOAT_EQ(pad.transform()->localScale().y, 0.25f);

    GameStateManager::Play();
    Enter({&a}, glm::vec3(0, 0, 12));
    ASSERT_EQ(events.Count(EventID::OnJumpBlock), 1);
    EXPECT_EQ(events.entries[0].param.gameObject(), &a);
    // About halfway through the 0.5 s spring. The scale is only required to lie between the two
    // ends, so the test does not tie the pad to an easing curve.
    world.RunFor(0.25);
    const float mid = pad.transform()->localScale().y;
    EXPECT_GT(mid, 0.25f);
    EXPECT_LT(mid, 1.0f);
    // Together with the 0.25 s above this makes 0.6 s, past the 0.5 s of the spring, so y must
    // have arrived at exactly 1.
    world.RunFor(0.35);
    EXPECT_FLOAT_EQ(pad.transform()->localScale().y, 1.0f);
    EXPECT_FLOAT_EQ(pad.transform()->localScale().x, 1.0f);

    // Leaving mid-spring stops the tween: it stays squashed.
    Leave({&a});
    Enter({&a}, glm::vec3(0, 0, 12));
    // Three frames on top of the two in Enter are about 0.08 s, so the ally leaves while the
    // spring is still under way.
    world.Step(3);
    Leave({&a});
    // Long enough for a spring that was still alive to reach 1. Finding 0.25 afterwards proves it
    // was stopped, not merely that the scale was reset once.
    world.RunFor(0.6);
    EXPECT_FLOAT_EQ(pad.transform()->localScale().y, 0.25f);
}

TEST_F(LevelWorld, FinishAndCompleteZonesMoveTheStateWithTheirData) {
    struct Case {
        const char* what;
        bool finish;  // InteractFinish, else TriggerComplete
        GameState before;
        GameState after;
        bool dataIsFinishGame;
    };
    const Case cases[] = {
        {"finish in play", true, GameState::Play, GameState::Finishing, true},
        {"finish paused", true, GameState::Pause, GameState::Pause, false},
        {"complete in play", false, GameState::Play, GameState::WaitComplete, false},
        {"complete while finishing", false, GameState::Finishing, GameState::Finishing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each row the same starting point, whatever state the one before it ended in.
        GameStateManager::Idle();
        engine::GameObject* zone =
            c.finish ? Zone<game::InteractFinish>("Finish", glm::vec3(0, 0, 50)).gameObject()
                     : Zone<game::TriggerComplete>("Complete", glm::vec3(0, 0, 50)).gameObject();
        engine::GameObject& a = Ally();
        engine::GameObject& b = Ally();
        SetState(c.before);
        int changes = 0;
        game::StateData seen;
        auto count = [&](GameState, GameState, const game::StateData& d) {
            ++changes;
            seen = d;
        };
        // Added after SetState, so the change into the starting state is not counted. The callback
        // refers to locals of this pass through the loop, so it has to be cleared before they go
        // out of scope.
        GameStateManager::OnStateChanged.Add(count);
        Enter({&a, &b}, glm::vec3(0, 0, 50));
        GameStateManager::OnStateChanged.Clear();
        EXPECT_EQ(GameStateManager::CurrentState(), c.after);
        EXPECT_EQ(changes, c.after == c.before ? 0 : 1);  // two allies, one change
        if (c.after != c.before) {
            EXPECT_EQ(GameStateManager::LastState(), c.before);
            if (c.dataIsFinishGame) {
                // The pointer form of any_cast gives null on a wrong or empty type where the value
                // form would throw, so a mismatch ends as a test failure before the next line
                // reads the value.
                ASSERT_NE(std::any_cast<InteractType>(&seen), nullptr);
                EXPECT_EQ(std::any_cast<InteractType>(seen), InteractType::FinishGame);
            } else {
                // TriggerComplete changes the state without passing any data along.
                EXPECT_FALSE(seen.has_value());
            }
        }
        Leave({&a, &b});
        engine::Destroy(zone);
        world.Step(1);
    }
}
