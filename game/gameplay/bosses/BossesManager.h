#pragma once
// One per boss stage: runs the fight's four phases. When play starts the boss enters from the
// side and keeps ahead of the crowd; zones on the road make it strike marked points; when the
// crowd takes the finishing weapon the camera closes in, the health bar shows and every press
// is a blow (unless the stage ends in the slicing finish); ten seconds with the finger off the
// screen win the fight anyway. The boss's death hands the stage back to the crowd.
//
// The stage's boss is a Boss (swaying, invisible) or the path-walking boss, which is built as a
// character; the designer sets one of `boss` and `bossBehavior`.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "game/gameplay/events/EventParam.h"
#include "game/state/GameState.h"

namespace game {

class Boss;
class BossBehavior;
class BossSlicingFinish;

class BossesManager : public engine::Component {
public:
    static inline engine::Handle<BossesManager> Instance;

    engine::Handle<Boss> boss;
    engine::Handle<BossBehavior> bossBehavior;           // the path-walking boss, when it is that one
    engine::Handle<engine::GameObject> tfFollow;         // travels with the crowd; the boss keeps pace
    std::shared_ptr<const engine::Prefab> prBoss1Swipe;  // the body that is sliced at the finish
    float timeWaitingWin = 10.0f;                        // the auto-win countdown's first value
    bool isCountWaiting = false;
    float timeWaiting = 10.0f;

    // The slicing component on this object, if the stage ends in the slicing finish.
    BossSlicingFinish* SlicingFinish() const;
    // The boss's scene object, whichever kind it is; nullptr with none.
    engine::GameObject* BossObject() const;
    bool BossDead() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    std::string typeName() const override { return "BossesManager"; }

private:
    void OnGameStateChanged(GameState current, GameState last, const StateData& data);
    void HandleUpdatePosMoveBoss(const EventParam& param);
    void HandleAutoWin(const EventParam& param);
    void StartFinish();
    void SwapInSlicedBody();
    // The boss's first child: where the auto-win aims and the sliced body stands.
    engine::GameObject* BossFirstChild() const;
};

}  // namespace game
