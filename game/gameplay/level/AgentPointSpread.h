#pragma once
// Goes on the agent-point template. The crowd drops every new point on the spot it was picked
// up at (all the starting allies on one spot), so a point that lands on a taken place moves
// itself to the nearest free seat of a sunflower pattern around that spot, and takes its
// freshly spawned ally along. The crowd then reads as a crowd, never as one figure.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace game {

class AgentPointSpread : public engine::Component {
public:
    float spacing = 0.8f;  // wanted distance between neighbouring points
    int maxSeats = 200;    // beyond this many tries it stays where it was put

    // The offset of seat `k` from the pattern's centre, for this spacing.
    static glm::vec3 Seat(int k, float spacing);

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::string typeName() const override { return "AgentPointSpread"; }

private:
    void Settle();
    bool pending_ = false;
};

}  // namespace game
