#pragma once
// How far a timed state has got, posted each frame it runs.
#include <memory>

namespace game {

class FiniteState;

struct MessageFSMUpdate {
    std::weak_ptr<FiniteState> state;
    float process = 0.0f;  // elapsed / total, clamped to 0..1
    float elapsed = 0.0f;  // seconds
    float total = 0.0f;    // seconds

    MessageFSMUpdate() = default;
    MessageFSMUpdate(std::weak_ptr<FiniteState> s, float p, float e, float t)
        : state(std::move(s)), process(p), elapsed(e), total(t) {}
};

}  // namespace game
