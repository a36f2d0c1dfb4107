/*
 * Flies coins from one transform to another in screen space. Emit() starts a flight for each coin
 * from TakeCoin(), Update() moves it, and Release() returns the coin to idle_ for reuse. A flight
 * whose coin is null is over and is erased at the end of Update().
 */
#include "game/ui/screens/ParticleLockAt.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

THRONG_COMPONENT(ParticleLockAt, field("startLifetime", &ParticleLockAt::startLifetime),
                 field("coinPrefab", &ParticleLockAt::coinPrefab),
                 field("coinSize", &ParticleLockAt::coinSize), field("coinColor", &ParticleLockAt::coinColor),
                 field("spread", &ParticleLockAt::spread),
                 field("worldCamera", &ParticleLockAt::worldCamera));

int ParticleLockAt::aliveCount() const {
    return static_cast<int>(
        std::count_if(flights_.begin(), flights_.end(), [](const Flight& f) { return f.coin; }));
}

// Gives points under a canvas and points in the scene one common space, so a coin can fly from a
// world object to a UI counter. Without a camera the plain position is used.
glm::vec3 ParticleLockAt::ScreenPointOf(engine::Transform* t) const {
    auto* rect = t->gameObject()->GetComponent<engine::RectTransform>();
    if (rect && rect->canvas()) return t->position();  // under a canvas the world is the screen
    engine::Camera* cam = worldCamera ? worldCamera.get() : engine::Camera::main();
    if (!cam) return t->position();
    glm::vec3 p = cam->WorldToScreenPoint(t->position());
    p.z = 0.0f;
    return p;
}

engine::GameObject* ParticleLockAt::TakeCoin() {
    // A pooled coin may have been destroyed meanwhile; its handle is then dropped and the next one
    // tried.
    while (!idle_.empty()) {
        engine::Handle<engine::GameObject> g = idle_.back();
        idle_.pop_back();
        if (g) {
            g->SetActive(true);
            return g.get();
        }
    }
    engine::GameObject* g = nullptr;
    if (coinPrefab) g = coinPrefab->Instantiate(transform());
    if (!g) {
        g = engine::GameObject::Create("Coin");
        g->transform()->SetParent(transform(), false);
        auto& image = g->Add<engine::Image>();
        image.color(coinColor);
        image.raycastTarget(false);  // flying coins must never swallow a tap on the buttons below
    }
    // Applies to new coins only, as reused ones return above; a later change of coinSize does not
    // reach them.
    engine::RectTransform::Of(g)->sizeDelta(coinSize);
    return g;
}

// Clearing f.coin marks the flight as over. The entry itself stays in flights_, so callers can
// release while looping over it.
void ParticleLockAt::Release(Flight& f) {
    if (f.coin) {
        f.coin->SetActive(false);
        idle_.push_back(f.coin);
    }
    f.coin = nullptr;
}

void ParticleLockAt::Emit(int count, engine::Transform* from, engine::Transform* target) {
    if (count <= 0 || !from || !target) return;
    const glm::vec3 start = ScreenPointOf(from);
    // The floor keeps the lifetime above zero, which Update() divides by.
    const float life = std::max(startLifetime, 0.05f);
    for (int i = 0; i < count; ++i) {
        engine::GameObject* coin = TakeCoin();
        const glm::vec2 scatter = engine::Random::insideUnitCircle() * spread;
        Flight f;
        f.coin = coin;
        f.target = target;
        f.start = start;
        // Bend out past the scatter point so the coins burst first and then stream home.
        f.bend = start + glm::vec3(scatter * 2.0f, 0.0f);
        // With a life of 1 s the coins take 0.85 to 1 s, so they arrive spread out and none later
        // than `life`.
        f.lifetime = life * engine::Random::Range(0.85f, 1.0f);
        coin->transform()->position(start);
        flights_.push_back(std::move(f));
        ++emitted_;
    }
}

void ParticleLockAt::Update() {
    // Unscaled time keeps the coins flying while the game is paused.
    const float dt = engine::Time::unscaledDeltaTime();
    for (Flight& f : flights_) {
        if (!f.coin) continue;
        f.age += dt;
        // A coin whose target has vanished is released at once, as it has nowhere left to go.
        if (!f.target || f.age >= f.lifetime) {
            Release(f);
            continue;
        }
        // Looked up every frame, so the coins follow a target that moves.
        const glm::vec3 end = ScreenPointOf(f.target.get());
        const float t = f.age / f.lifetime;
        // At t = 0.25 this gives 0.0625 * 2.5 = 0.156, well behind linear; at 0.5 it is exactly
        // 0.5.
        const float u = t * t * (3.0f - 2.0f * t);  // eased: a soft burst, a soft landing
        // A quadratic curve through the scatter point, so each coin takes its own arc home.
        const glm::vec3 a = glm::mix(f.start, f.bend, u);
        const glm::vec3 b = glm::mix(f.bend, end, u);
        // At u = 0.5 the coin sits at a quarter of start, half of bend and a quarter of end.
        f.coin->transform()->position(glm::mix(a, b, u));
    }
    flights_.erase(std::remove_if(flights_.begin(), flights_.end(), [](const Flight& f) { return !f.coin; }),
                   flights_.end());
}

// Update() no longer runs once disabled, so coins in flight go back to the pool now instead of
// hanging in mid-air on the next enable.
void ParticleLockAt::OnDisable() {
    for (Flight& f : flights_) Release(f);
    flights_.clear();
}

}  // namespace game
