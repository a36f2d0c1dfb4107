#pragma once
// The autoplay bot: plays the game through the same finger a player uses. On the main screen it
// taps play; while the stage runs it holds the finger down and drags sideways, steering the crowd
// towards waiting allies, boosts and coins and around what would stop or hurt it (a wall it
// cannot break yet, traps); when the run is over it lifts the finger, and on the result screen
// it taps next (or restart) so a long run keeps playing.
//
// Everything it does goes through engine::SyntheticInput, the input queue the window feeds.
//
// Its hand is a player's, not a machine's: how long it looks at a screen before tapping, which
// way its drag starts and how hard it steers are drawn from a stream of its own, seeded from the
// game's seed. One seed always plays the same run; other seeds play other runs, and the game's
// own random choices see the same draws with or without the bot.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/core/GameState.h"
#include "game/ui/screens/UIMainScreen.h"

namespace engine {
class Button;
}

namespace game {

class AutoPilot : public engine::Component {
public:
    // What the bot looks at on the road, and how much it wants to be there (below 0: keep away).
    struct Sight {
        engine::Handle<engine::GameObject> object;
        enum class Kind { Ally, SpeedBoost, OtherBoost, Coin, Weapon, Jump, BoostWall, Trap } kind;
        float halfWidth = 0.5f;  // sideways reach of the object itself
    };

    float lookAhead = 26.0f;    // world units ahead of the crowd it plans for
    float steerGain = 0.6f;     // share of the sideways error corrected each frame
    float tapDelay = 0.6f;      // real seconds on a screen before it taps its button, at least
    float fingerHeight = 0.3f;  // share of the screen height where the finger is held
    bool playResults = true;    // tap next/restart on the result screen

    // Adds the bot to the running game (the active scene, which is the start-up scene).
    static AutoPilot* Install();
    static inline engine::Handle<AutoPilot> instance;

    // Where it wants the crowd's centre now, for the crowd at (x, z); exposed for tests.
    float ChooseTargetX(float crowdX, float crowdZ, float minX, float maxX, bool boosted,
                        float crowdHalfWidth) const;
    // Looks at the loaded scenes again; the bot does so when a scene loads and every second.
    void Scan();
    const std::vector<Sight>& sights() const { return sights_; }
    bool holding() const { return holding_; }
    float fingerX() const { return finger_.x; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    std::string typeName() const override { return "AutoPilot"; }

private:
    void OnGameStateChanged(GameState current, GameState last, const StateData& data);
    // New draws of its hand for the screen or the run that begins now.
    void DrawHand();
    void Steer();
    void Release();
    // Taps the button's middle once it is shown and can be pressed; false if it cannot be.
    bool TapIfReady(engine::Button* button);

    std::vector<Sight> sights_;
    engine::Handle<UIMainScreen> mainScreen_;
    float nextScan_ = 0.0f;
    int scannedScenes_ = -1;
    float stateSince_ = 0.0f;  // unscaled time the current state began
    float lastTap_ = -100.0f;
    bool holding_ = false;
    int dragFrames_ = 0;  // frames since the press; the drag begins on the next one
    glm::vec2 finger_{0.0f};
    engine::Rng rng_;
    float reaction_ = 0.6f;  // this screen's wait before its tap
    float gain_ = 0.6f;      // this run's steering gain
    float dragStartSign_ = 1.0f;
};

}  // namespace game
