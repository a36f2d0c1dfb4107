#pragma once
// Counts the run's score from what the crowd does on the road: every ally recruited, every enemy
// beaten and every coin taken is worth points. The score starts from 0 when a stage gets ready,
// rises through the statistics' Score (the score widget shows each change), and at the run's end
// a better score becomes the stage's best, which the high-score toast and the result compare with.
#include <string>

#include "engine/core/Component.h"
#include "game/gameplay/events/EventParam.h"
#include "game/state/GameState.h"

namespace game {

class ScoreManager : public engine::Component {
public:
    // ---- Designer fields.
    std::string enemyTag = "Enemy";
    std::string coinTag = "Coin";
    int scorePerRecruit = 10;
    int scorePerEnemy = 25;
    int scorePerCoin = 5;

    // Adds points to the run's score (nothing for none or fewer).
    static void Add(int points);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "ScoreManager"; }

private:
    void HandleDeath(const EventParam& param);
    void HandleItemPickUp(const EventParam& param);
    void HandleStateChanged(GameState current, GameState last, const StateData& data);

    bool subscribed_ = false;
};

}  // namespace game
