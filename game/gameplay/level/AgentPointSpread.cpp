#include "game/gameplay/level/AgentPointSpread.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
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

// Squared, so the many comparisons of a crowd settling need no square root.
float FlatDistance2(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// The places taken under one container, on a grid of square cells about a clearance wide, so a
// seat is tested against its neighbours only. It is built at the first settling of a frame and
// kept up to date by the settlings after it: during the late update only settling points move
// points, so a crowd dropped at once costs one walk over the container, not one per point. A
// new frame, another container, a child more or fewer, or a point switched off starts it again.
class SeatGrid {
public:
    bool ValidFor(const engine::Transform& parent) const {
        return valid_ && parent_ == &parent && frame_ == engine::Time::frameCount() &&
               children_ == parent.children().size();
    }
    void Drop() { valid_ = false; }

    void Begin(const engine::Transform& parent, float cell) {
        valid_ = true;
        parent_ = &parent;
        frame_ = engine::Time::frameCount();
        children_ = parent.children().size();
        cell_ = cell > 1e-3f ? cell : 1e-3f;
        places_.clear();
        next_.clear();
        std::fill(slots_.begin(), slots_.end(), Slot{});
        used_ = 0;
        hintValid_ = false;
    }

    void Add(const glm::vec3& p) {
        Slot& s = Insert(Cell(p.x), Cell(p.z));
        // Points that found no seat stay on their spot, many on one place: filed once, or every
        // later test near that cell would walk all of them.
        for (int i = s.head; i >= 0; i = next_[static_cast<std::size_t>(i)])
            if (places_[static_cast<std::size_t>(i)] == p) return;
        const int index = static_cast<int>(places_.size());
        places_.push_back(p);
        next_.push_back(s.head);
        s.head = index;
    }

    // Places are only added while the grid holds, so a seat found taken stays taken: the next
    // point dropped on the same spot starts where the last one's search ended.
    int FirstSeatToTry(const glm::vec3& spot, float spacing) const {
        return hintValid_ && hintSpot_ == spot && hintSpacing_ == spacing ? hintSeat_ : 0;
    }
    void SeatsTakenBelow(const glm::vec3& spot, float spacing, int k) {
        hintValid_ = true;
        hintSpot_ = spot;
        hintSpacing_ = spacing;
        hintSeat_ = k;
    }

    // Whether a place lies nearer than `clearance` to `seat` on the ground.
    bool AnyCloser(const glm::vec3& seat, float clearance) {
        const float clearance2 = clearance * clearance;
        const std::int64_t x0 = Cell(seat.x - clearance), x1 = Cell(seat.x + clearance);
        const std::int64_t z0 = Cell(seat.z - clearance), z1 = Cell(seat.z + clearance);
        if ((x1 - x0 + 1) * (z1 - z0 + 1) > static_cast<std::int64_t>(places_.size()) + 9) {
            // Far more cells than places (a clearance much wider than the grid's): the list is shorter.
            for (const glm::vec3& t : places_)
                if (FlatDistance2(t, seat) < clearance2) return true;
            return false;
        }
        for (std::int64_t cx = x0; cx <= x1; ++cx)
            for (std::int64_t cz = z0; cz <= z1; ++cz)
                for (int i = Head(cx, cz); i >= 0; i = next_[static_cast<std::size_t>(i)])
                    if (FlatDistance2(places_[static_cast<std::size_t>(i)], seat) < clearance2) return true;
        return false;
    }

private:
    struct Slot {
        std::int64_t x = 0, z = 0;
        int head = -1;
        bool used = false;
    };

    std::int64_t Cell(float v) const {
        const double c = std::floor(static_cast<double>(v) / static_cast<double>(cell_));
        return static_cast<std::int64_t>(std::clamp(c, -1e15, 1e15));  // NaN lands on one cell too
    }

    std::size_t Start(std::int64_t x, std::int64_t z) const {
        const std::uint64_t h = (static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^
                                (static_cast<std::uint64_t>(z) * 0xC2B2AE3D27D4EB4Full);
        return static_cast<std::size_t>(h ^ (h >> 29)) & (slots_.size() - 1);
    }

    // Open addressing over a table kept between frames: a steady crowd allocates nothing.
    int Head(std::int64_t x, std::int64_t z) const {
        if (slots_.empty()) return -1;
        for (std::size_t i = Start(x, z);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[i];
            if (!s.used) return -1;
            if (s.x == x && s.z == z) return s.head;
        }
    }

    Slot& Insert(std::int64_t x, std::int64_t z) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        for (std::size_t i = Start(x, z);; i = (i + 1) & (slots_.size() - 1)) {
            Slot& s = slots_[i];
            if (!s.used) {
                s = Slot{x, z, -1, true};
                ++used_;
                return s;
            }
            if (s.x == x && s.z == z) return s;
        }
    }

    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(64, old.size() * 2), Slot{});
        used_ = 0;
        for (const Slot& s : old)
            if (s.used) Insert(s.x, s.z).head = s.head;
    }

    bool valid_ = false;
    const engine::Transform* parent_ = nullptr;
    int frame_ = -1;
    std::size_t children_ = 0;
    float cell_ = 1.0f;
    std::vector<glm::vec3> places_;
    std::vector<int> next_;  // the place filed before it in the same cell, or -1
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    bool hintValid_ = false;
    glm::vec3 hintSpot_{0.0f};
    float hintSpacing_ = 0.0f;
    int hintSeat_ = 0;
};

SeatGrid& Seats() {
    static SeatGrid grid;
    return grid;
}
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

void AgentPointSpread::OnDisable() { Seats().Drop(); }
void AgentPointSpread::OnDestroy() { Seats().Drop(); }

void AgentPointSpread::Settle() {
    pending_ = false;
    engine::Transform* self = transform();
    engine::Transform* parent = self->parent();
    if (!parent) return;
    const float clearance = spacing * 0.9f;
    SeatGrid& taken = Seats();
    if (!taken.ValidFor(*parent)) {
        // The places taken: every other settled point under the same container.
        taken.Begin(*parent, clearance);
        for (engine::Transform* child : parent->children()) {
            if (child == self) continue;
            engine::GameObject* g = child->gameObject();
            if (!g || !g->activeInHierarchy()) continue;
            auto* other = g->GetComponent<AgentPointSpread>();
            if (other && other->pending_) continue;
            taken.Add(child->localPosition());
        }
    }
    const glm::vec3 spot = self->localPosition();
    glm::vec3 chosen = spot;
    int k = taken.FirstSeatToTry(spot, spacing);
    for (; k < maxSeats; ++k) {
        const glm::vec3 seat = spot + Seat(k, spacing);
        if (!taken.AnyCloser(seat, clearance)) {
            chosen = seat;
            break;
        }
    }
    // The seat chosen is taken from now on.
    taken.SeatsTakenBelow(spot, spacing, k < maxSeats ? k + 1 : k);
    // Settled, it is a taken place for the points still to settle this frame.
    taken.Add(chosen);
    if (chosen == spot) return;
    const glm::vec3 oldWorld = self->position();
    self->localPosition(chosen);

    // The ally paired with this point was just put on the old spot; it stands in the new seat
    // at once, so a crowd waiting on the main screen is spread too.
    AlliesManager* crowd = AlliesManager::instance.get();
    if (!crowd) return;
    // From the back: the point was spawned this frame, so its pair is among the last.
    const std::size_t n = std::min(crowd->agentPoints.size(), crowd->allies.size());
    for (std::size_t i = n; i-- > 0;) {
        if (crowd->agentPoints[i].get() != gameObject()) continue;
        AllyController* ally = crowd->allies[i].get();
        if (!ally) return;
        engine::Transform* at = ally->transform();
        glm::vec3 p = at->position();
        if (FlatDistance2(p, oldWorld) > 0.05f * 0.05f) return;  // it has moved on its own since
        const glm::vec3 now = self->position();
        p.x = now.x;
        p.z = now.z;
        at->position(p);
        return;
    }
}

}  // namespace game
