/*
 * Turns gameplay events into points and passes them to the statistics, keeping no total of its
 * own. Deaths and pickups arrive through listeners that follow the component's enabled state, and
 * both end in Add. The state handler frames the run: it clears the score at Ready and compares it
 * with the stage's best at the end.
 */
#include "game/ui/screens/ScoreManager.h"

#include <limits>
#include <memory>

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "game/data/DataManager.h"
#include "game/data/GameStatisticsManager.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/events/MessageInteractItem.h"
#include "game/state/GameStateManager.h"
#include "game/state/InteractType.h"

namespace game {

THRONG_COMPONENT(ScoreManager, field("enemyTag", &ScoreManager::enemyTag),
                 field("coinTag", &ScoreManager::coinTag),
                 field("scorePerRecruit", &ScoreManager::scorePerRecruit),
                 field("scorePerEnemy", &ScoreManager::scorePerEnemy),
                 field("scorePerCoin", &ScoreManager::scorePerCoin));

void ScoreManager::Add(int points) {
    if (points <= 0) return;
    // A score still unset (before any stage) counts from 0; a huge one stops at the top.
    const int now = GameStatisticsManager::Score() < 0 ? 0 : GameStatisticsManager::Score();
    // Comparing with the room left avoids a signed overflow in the sum. With 3 points of room,
    // adding 10 gives the maximum, while adding 2 is a plain sum.
    const int room = std::numeric_limits<int>::max() - now;
    GameStatisticsManager::Score(points > room ? std::numeric_limits<int>::max() : now + points);
}

// The state handler lives as long as the manager: the run's end must be seen even while the
// object is switched off.
void ScoreManager::Awake() {
    GameStateManager::OnStateChanged.Add(engine::Bind<&ScoreManager::HandleStateChanged>(this));
    subscribed_ = true;
}

void ScoreManager::OnDestroy() {
    // Removes the handler only if Awake added it.
    if (subscribed_)
        GameStateManager::OnStateChanged.Remove(engine::Bind<&ScoreManager::HandleStateChanged>(this));
    subscribed_ = false;
}

void ScoreManager::OnEnable() {
    RegisterListener(EventID::OnDeath, engine::Bind<&ScoreManager::HandleDeath>(this));
    RegisterListener(EventID::OnItemPickUp, engine::Bind<&ScoreManager::HandleItemPickUp>(this));
}

// Mirrors OnEnable pair for pair; a listener added there needs its removal here, or it would
// outlive the disabling.
void ScoreManager::OnDisable() {
    RemoveListener(EventID::OnDeath, engine::Bind<&ScoreManager::HandleDeath>(this));
    RemoveListener(EventID::OnItemPickUp, engine::Bind<&ScoreManager::HandleItemPickUp>(this));
}

void ScoreManager::HandleDeath(const EventParam& param) {
    engine::GameObject* victim = param.As<MessageAttack>().victim.get();
    if (!victim) return;
    const std::string& tag = victim->tag();
    // An empty tag turns its reward off instead of matching untagged objects. Enemies are tested
    // first, so if both tags were equal a victim would earn scorePerEnemy alone.
    if (!enemyTag.empty() && tag == enemyTag)
        Add(scorePerEnemy);
    else if (!coinTag.empty() && tag == coinTag)
        Add(scorePerCoin);
}

void ScoreManager::HandleItemPickUp(const EventParam& param) {
    if (param.As<MessageInteractItem>().interactType == InteractType::Ally) Add(scorePerRecruit);
}

void ScoreManager::HandleStateChanged(GameState current, GameState, const StateData&) {
    switch (current) {
        case GameState::Ready:
            GameStatisticsManager::Score(0);
            break;
        case GameState::GameOver:
        case GameState::Complete:
            // The best only rises: with 120 stored, a run of 150 replaces it and one of 90 does
            // not. Passing here twice in one run is therefore harmless.
            if (std::shared_ptr<StageData> stage = DataManager::CurrentStage())
                if (stage->score < GameStatisticsManager::Score())
                    stage->score = GameStatisticsManager::Score();
            break;
        default:
            break;
    }
}

}  // namespace game
