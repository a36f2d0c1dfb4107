#pragma once
// What the unit tests build: a fighter (the smallest concrete character: it steers with its
// agent and counts its stops), its body (animator with every parameter the states use, rigid
// body, capsule, agent), a stage in Play, a short road with a navigation mesh, and an ear on the
// bus that writes down each post with the frame it came in.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWalkable.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/units/Character.h"
#include "game/state/GameStateManager.h"
#include "tests/support/FighterAnimator.h"

namespace unittest {

class Fighter : public game::Character {
public:
    int stops = 0;
    int moves = 0;
    bool ally = false;

    // Chasing: the agent plans and (while the move-to-target state lets it) carries the unit.
    void Move(const glm::vec3& destination) override {
        Character::Move(destination);
        ++moves;
        if (Agent()) Agent()->SetDestination(destination);
    }
    void StopMove() override {
        Character::StopMove();
        ++stops;
    }
    bool standsOffAgent() const override { return ally; }

    using Character::DelayCall;
    using Character::Die;
};

inline std::shared_ptr<engine::AnimatorController> FighterController() {
    return testsupport::FighterAnimator({"Front Twist Flip", "SpeedZ"});
}

// A fighter with its body, built inactive and then switched on, as a pooled unit comes in.
inline Fighter& SpawnFighter(engine::testing::World& world, const std::string& name, const glm::vec3& at) {
    auto& g = world.Spawn(name);
    g.SetActive(false);
    g.transform()->position(at);
    auto& model = world.Spawn("Model", g);
    model.Add<engine::Animator>().controller = FighterController();
    auto& body = g.Add<engine::Rigidbody>();
    body.useGravity = false;
    g.Add<engine::CapsuleCollider>();
    g.Add<engine::NavMeshAgent>();
    auto& f = g.Add<Fighter>();
    g.SetActive(true);
    return f;
}

inline bool Trigger(const Fighter& f, const char* name) { return f.anim->GetBool(name); }

// The global game state, in Play unless a test says otherwise.
inline void StartStage(engine::testing::World& world) {
    world.Spawn("GameState").Add<game::GameStateManager>();
    game::GameStateManager::Play();
}

// A 12 x 50 road, top at y = 0, from z = 0 to 50.
inline void BuildRoad(engine::testing::World& world) {
    auto& road = world.Spawn("Road").Add<engine::NavWalkable>();
    road.center = {0.0f, -0.5f, 25.0f};
    road.size = {12.0f, 1.0f, 50.0f};
}

inline game::MessageAttack Attack(engine::GameObject* attacker, engine::GameObject* victim,
                                  float damage = 0.0f, float time = 0.0f, float delay = 0.0f) {
    game::MessageAttack m;
    m.attacker = attacker;
    m.victim = victim;
    m.damage = damage;
    m.time = time;
    m.delay = delay;
    return m;
}

// Writes down every post of the identifiers it listens to, before anyone else hears it.
class BusEar {
public:
    struct Heard {
        int frame;
        game::EventID id;
        game::EventParam param;
    };
    std::vector<Heard> heard;

    void Listen(std::initializer_list<game::EventID> ids) {
        for (game::EventID id : ids)
            game::RegisterListener(
                id,
                [this, id](const game::EventParam& p) {
                    heard.push_back({engine::Time::frameCount(), id, p});
                },
                game::DispatcherType::Early);
    }
    std::vector<Heard> Of(game::EventID id) const {
        std::vector<Heard> out;
        for (const auto& h : heard)
            if (h.id == id) out.push_back(h);
        return out;
    }
    // The victims' names of the posts of `id` carrying a MessageAttack, in order.
    std::vector<std::string> Victims(game::EventID id) const {
        std::vector<std::string> out;
        for (const auto& h : Of(id)) {
            const auto& m = h.param.As<game::MessageAttack>();
            out.push_back(m.victim ? m.victim->name() : "-");
        }
        return out;
    }
    std::vector<int> Frames(game::EventID id) const {
        std::vector<int> out;
        for (const auto& h : Of(id)) out.push_back(h.frame);
        return out;
    }
};

}  // namespace unittest
