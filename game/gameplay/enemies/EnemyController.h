#pragma once
// A fighter of the opposition. It stands where the designer (or the finale) put it until a chase
// zone pairs it with an ally; then its agent plans the way and it runs at its opponent. The
// finale walks it out of the spawner onto its grid slot.
#include <string>

#include <glm/glm.hpp>

#include "game/gameplay/units/Character.h"

namespace game {

class EnemyController : public Character {
public:
    int speedZParam;  // "SpeedZ": the run blend, 0 standing, 1 running

    EnemyController();

    void Move(const glm::vec3& destination) override;
    void StopMove() override;
    void GoToPoint(const glm::vec3& destination) override;

    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override { return "EnemyController"; }

private:
    // Faces the way to `destination` on the ground; keeps its facing when it stands on it.
    void FaceTowards(const glm::vec3& destination);
};

}  // namespace game
