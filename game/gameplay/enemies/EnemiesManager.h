#pragma once
// The opposition of one stage. It knows where the road ends (the crowd walks there and measures
// its progress by it) and plays the enemy finale: the spawner opens, a grid of enemies walks out
// onto the road in front of the end point, the spawner closes and every enemy is sent at an ally
// near the end. When the last of them has fallen, the stage is won.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/gameplay/events/EventParam.h"
#include "game/state/GameState.h"

namespace engine {
class Animator;
}

namespace game {

class EnemyController;

class EnemiesManager : public engine::Component {
public:
    static inline const std::string ANIM_TRIGER_FINISH_SPACESHIP = "Finish";  // opens the spawner
    static inline const std::string ANIM_TRIGER_HIDE_SPACESHIP = "Hide";      // closes it
    static constexpr float kGridSpacing = 1.5f;
    static constexpr float kSpawnWindow = 2.5f;  // seconds the whole grid takes to come out
    static constexpr float kSendRadius = 10.0f;  // allies this close to the end point are fought

    static inline engine::Handle<EnemiesManager> Instance;

    // ---- Designer fields.
    std::shared_ptr<const engine::Prefab> enemyPrefab;  // its tag is the enemies' tag
    engine::Handle<engine::Transform> spawnPoint;       // with an animator that opens and closes
    engine::Handle<engine::Transform> endPoint;
    int row = 2;                                // lines across the road
    int collumn = 5;                            // enemies in each line, along the road
    int playerLayer = 0;                        // layer mask of the allies
    glm::vec3 offsetCameWin{0.0f, 2.5f, 5.0f};  // the crowd's lift and step forward on the win

    // ---- Run-time state.
    std::vector<engine::Handle<EnemyController>> enemiesOnFinish;  // not yet sent into a fight
    int numOfEnemy = 0;                                            // finale enemies still alive

    // Where the road ends; the origin while no stage has its manager.
    static glm::vec3 EndPointPosition();

    engine::Routine DoFinish();

    // Whether `go` is one of the enemies this manager's template makes.
    bool IsEnemy(const engine::GameObject* go) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "EnemiesManager"; }

private:
    void OnGameStateChanged(GameState current, GameState last, const StateData& data);
    void HandleAttackInRange(const EventParam& param);
    void HandleDeath(const EventParam& param);
    engine::Animator* SpawnerAnimator() const;
    void Won();

    std::string enemyTag_;  // read from the template, else from the first enemy it made
};

}  // namespace game
