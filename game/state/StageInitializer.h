#pragma once
// What the core manager runs after a stage scene loads: the crowd's start-of-stage routine.
// The crowd manager registers itself here; a stage without one counts as ready at once.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace game {

class StageInitializer {
public:
    virtual ~StageInitializer() = default;
    virtual engine::Routine DoInit() = 0;

    static StageInitializer* Current() { return current_.get(); }
    template <class T>
    static void Register(T* initializer) {
        current_ = engine::Handle<engine::Object>(initializer);
        raw_ = initializer;
    }
    static void Unregister(const StageInitializer* initializer) {
        if (raw_ == initializer) {
            current_.reset();
            raw_ = nullptr;
        }
    }

private:
    struct Slot {
        engine::Handle<engine::Object> alive;
        StageInitializer* get() const { return alive ? raw_ : nullptr; }
        void reset() { alive.reset(); }
        Slot& operator=(engine::Handle<engine::Object> h) {
            alive = std::move(h);
            return *this;
        }
    };
    static inline Slot current_;
    static inline StageInitializer* raw_ = nullptr;
};

}  // namespace game
