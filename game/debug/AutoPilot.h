#pragma once
// The autoplay bot: plays the game through the same finger a player uses. On the main screen it
// taps play; while the stage runs it holds the finger down and drags sideways, steering the crowd
// towards waiting allies, boosts, coins and enemy groups it can beat and around what would stop
// or hurt it (a wall it cannot break yet, a group bigger than its crowd, traps, timed by where
// each trap's part will be when the crowd gets there, waiting when no way past is open); when the
// run is over it lifts the finger, and on the result screen it taps next (or restart).
//
// It plays to win, or, as a tester of defeat, to lose: then it steers into traps and enemy
// groups, stands in a trap's path until it has done its work, passes recruits and boosts by,
// turns down the continue offer and restarts.
//
// Everything it does goes through engine::SyntheticInput, the input queue the window feeds. Each
// phase of the game is played by a strategy (BotStrategy.h); this class is the hand and the eyes
// they share.
//
// Its hand is a player's, not a machine's: how long it looks at a screen before tapping, which
// way its drag starts and how hard it steers are drawn from a stream of its own, seeded from the
// game's seed. One seed always plays the same run; other seeds play other runs, and the game's
// own random choices see the same draws with or without the bot.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "game/gameplay/level/TrapPose.h"
#include "game/state/GameState.h"

namespace engine {
class Button;
}

namespace game {

class BotStrategy;

// What the bot plays for.
enum class BotGoal { Win, Lose };
const char* ToString(BotGoal goal);
// "win" or "lose"; nothing for anything else.
std::optional<BotGoal> ParseBotGoal(std::string_view text);

class AutoPilot : public engine::Component {
public:
    // What the bot looks at on the road, and how much it wants to be there (below 0: keep away).
    struct Sight {
        engine::Handle<engine::GameObject> object;
        enum class Kind { Ally, SpeedBoost, OtherBoost, Coin, Weapon, Jump, BoostWall, Trap } kind;
        float halfWidth = 0.5f;  // sideways reach of the object itself
    };
    // A kill zone on the road, with its mover's timeline when it has one.
    struct Hazard {
        engine::Handle<engine::GameObject> zone;
        engine::Handle<engine::BoxCollider> box;  // the zone's shape (none: a half-width guess)
        engine::Handle<engine::Transform> moved;  // the part its mover moves (none: it stands)
        std::function<TrapPose(float)> poseIn;    // the moved part's pose some seconds ahead
        std::function<bool()> armed;              // a plate's trap that has not swung yet
        std::function<TrapPose()> swung;          // and where it will swing to
        float halfWidth = 1.0f;
    };
    // Where a hazard's kill zone is, flat, at one moment.
    struct Span {
        float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
        bool harmful = true;
    };
    // Enemies that stand together; the crowd takes them on only when it outnumbers them.
    struct EnemyGroup {
        std::vector<engine::Handle<engine::GameObject>> members;
        float reach = 4.0f;  // how far their chase zones reach out for allies
    };
    // The crowd as the planner sees it.
    struct Crowd {
        float x = 0, z = 0;  // the steered centre
        float minX = -5.5f, maxX = 5.5f;
        float halfWidth = 0.5f;           // sideways, from the centre to the outermost ally
        float front = 0.5f, back = 0.5f;  // along the road, ahead of and behind the centre
        float speed = 0.0f;               // forward speed while the finger is held (0: not running)
        int size = 0;                     // allies in formation
        bool boosted = false;
    };
    struct Plan {
        float targetX = 0.0f;
        bool wait = false;           // lift the finger: the way ahead opens later
        std::uint64_t parkedAt = 0;  // playing to lose: the trap it stands in (its zone's id)
    };

    float lookAhead = 26.0f;    // world units ahead of the crowd it plans for
    float steerGain = 0.6f;     // share of the sideways error corrected each frame
    float tapDelay = 0.6f;      // real seconds on a screen before it taps its button, at least
    float fingerHeight = 0.3f;  // share of the screen height where the finger is held
    bool playResults = true;    // tap next/restart on the result screen
    BotGoal goal = BotGoal::Win;

    // Adds the bot to the running game (the active scene, which is the start-up scene).
    static AutoPilot* Install(BotGoal goal = BotGoal::Win);
    static inline engine::Handle<AutoPilot> instance;

    // Where it wants the crowd's centre now, for a crowd standing at (x, z); exposed for tests.
    float ChooseTargetX(float crowdX, float crowdZ, float minX, float maxX, bool boosted,
                        float crowdHalfWidth) const;
    // Where it wants the crowd, and whether to wait, for the crowd as it is.
    Plan PlanRoad(const Crowd& crowd) const;
    // The crowd of the running stage as the planner sees it; nothing without one.
    static std::optional<Crowd> ReadCrowd();
    // Where a hazard's kill zone will be `seconds` from now; nothing once it is gone.
    static std::optional<Span> SpanIn(const Hazard& hazard, float seconds);
    // Whether an enemy group outnumbers the crowd: the bot goes around it.
    static bool TooMany(int groupSize, int crowdSize) { return groupSize >= crowdSize; }
    // Looks at the loaded scenes again; the bot does so when a scene loads and every second.
    void Scan();
    const std::vector<Sight>& sights() const { return sights_; }
    const std::vector<Hazard>& hazards() const { return hazards_; }
    const std::vector<EnemyGroup>& enemyGroups() const { return groups_; }
    // Playing to lose, a trap it has stood in long enough is left behind.
    void Spend(std::uint64_t zoneId);
    bool IsSpent(const Hazard& hazard) const;

    // ---- The hand, for the strategies.
    bool holding() const { return holding_; }
    float fingerX() const { return finger_.x; }
    // Presses at the finger's spot, then drags by `pixels` along x.
    void Hold();
    void DragBy(float pixels);
    void Release();
    // Taps the button's middle once it is shown and can be pressed; false if it cannot be.
    bool TapIfReady(engine::Button* button);
    // Real seconds since the current phase began; the look before a tap; the last tap.
    float onScreen() const;
    float reaction() const { return reaction_; }
    float sinceTap() const;
    float steering() const { return gain_; }
    float dragStartSign() const { return dragStartSign_; }
    // Looks at the stage again when a scene came or went, and every second.
    void ScanIfDue();
    engine::Rng& rng() { return rng_; }
    // The strategy playing the current phase (none between phases).
    const BotStrategy* strategy() const { return current_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    std::string typeName() const override { return "AutoPilot"; }

    AutoPilot();
    ~AutoPilot() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const StateData& data);
    // New draws of its hand for the screen or the run that begins now.
    void DrawHand();
    void Choose(GameState state, const StateData& data);

    std::vector<Sight> sights_;
    std::vector<Hazard> hazards_;
    std::vector<EnemyGroup> groups_;
    std::vector<std::uint64_t> spent_;
    std::vector<std::unique_ptr<BotStrategy>> strategies_;  // newest first
    BotStrategy* current_ = nullptr;
    float nextScan_ = 0.0f;
    int scannedScenes_ = -1;
    float stateSince_ = 0.0f;  // unscaled time the current state began
    float lastTap_ = -100.0f;
    bool holding_ = false;
    glm::vec2 finger_{0.0f};
    engine::Rng rng_;
    float reaction_ = 0.6f;  // this screen's wait before its tap
    float gain_ = 0.6f;      // this run's steering gain
    float dragStartSign_ = 1.0f;
};

}  // namespace game
