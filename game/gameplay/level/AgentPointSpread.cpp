#include "game/gameplay/level/AgentPointSpread.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/crowd/AllyController.h"

namespace game {

THRONG_COMPONENT(AgentPointSpread, field("spacing", &AgentPointSpread::spacing),
                 field("maxSeats", &AgentPointSpread::maxSeats));

namespace {
constexpr float kGoldenAngle = 2.39996323f;  // radians; spreads seats evenly over a disc
// With seat k at radius c * sqrt(k), neighbours sit about 1.8 c apart.
constexpr float kRadiusPerSpacing = 0.56f;

float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
}  // namespace

glm::vec3 AgentPointSpread::Seat(int k, float spacing) {
    if (k <= 0) return glm::vec3(0.0f);
    const float r = kRadiusPerSpacing * spacing * std::sqrt(static_cast<float>(k));
    const float a = kGoldenAngle * static_cast<float>(k);
    return glm::vec3(r * std::sin(a), 0.0f, r * std::cos(a));
}

// The crowd sets the point's position right after taking it from the pool, so the seat is
// chosen at the end of the frame, not here.
void AgentPointSpread::OnEnable() { pending_ = true; }

void AgentPointSpread::LateUpdate() {
    if (pending_) Settle();
}

void AgentPointSpread::Settle() {
    pending_ = false;
    engine::Transform* self = transform();
    engine::Transform* parent = self->parent();
    if (!parent) return;
    // The places taken: every other settled point under the same container.
    std::vector<glm::vec3> taken;
    for (engine::Transform* child : parent->children()) {
        if (child == self) continue;
        engine::GameObject* g = child->gameObject();
        if (!g || !g->activeInHierarchy()) continue;
        auto* other = g->GetComponent<AgentPointSpread>();
        if (other && other->pending_) continue;
        taken.push_back(child->localPosition());
    }
    const glm::vec3 spot = self->localPosition();
    const float clearance = spacing * 0.9f;
    glm::vec3 chosen = spot;
    for (int k = 0; k < maxSeats; ++k) {
        const glm::vec3 seat = spot + Seat(k, spacing);
        bool free = true;
        for (const glm::vec3& t : taken)
            if (FlatDistance(t, seat) < clearance) {
                free = false;
                break;
            }
        if (free) {
            chosen = seat;
            break;
        }
    }
    if (chosen == spot) return;
    const glm::vec3 oldWorld = self->position();
    self->localPosition(chosen);

    // The ally paired with this point was just put on the old spot; it stands in the new seat
    // at once, so a crowd waiting on the main screen is spread too.
    AlliesManager* crowd = AlliesManager::instance.get();
    if (!crowd) return;
    const std::size_t n = std::min(crowd->agentPoints.size(), crowd->allies.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (crowd->agentPoints[i].get() != gameObject()) continue;
        AllyController* ally = crowd->allies[i].get();
        if (!ally) return;
        engine::Transform* at = ally->transform();
        glm::vec3 p = at->position();
        if (FlatDistance(p, oldWorld) > 0.05f) return;  // it has moved on its own since
        const glm::vec3 now = self->position();
        p.x = now.x;
        p.z = now.z;
        at->position(p);
        return;
    }
}

}  // namespace game
