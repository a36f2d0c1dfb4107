#pragma once
// Runs every tween of the game. There is one current manager for the process; the world drives
// it once a frame after Update and the routines (InstallTweens), and tests may drive it directly
// with Update(scaled, unscaled).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class World;

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager that Tween::To and friends add to.
    static TweenManager& Current();
    // Makes `manager` current (nullptr: the process's own) and returns the one it replaces.
    static TweenManager* SetCurrent(TweenManager* manager);

    // Advances every tween by its clock's delta. Tweens added since the last update (including
    // those added by callbacks during this one) join at the start of the next.
    void Update(float scaledDt, float unscaledDt);
    // Drops every tween at once; no callback runs.
    void Clear();

    TweenHandle Add(std::shared_ptr<TweenCore> tween);

    // Kill / complete every tween whose target or id matches. Kill runs OnKill (and, with
    // `complete`, OnUpdate and OnComplete after the final value); Complete without callbacks
    // just sets the final values. Returns how many tweens it ended.
    int Kill(const TweenKey& key, bool complete = false);
    int Complete(const TweenKey& key, bool withCallbacks = true);
    int KillAll(bool complete = false);
    bool IsTweening(const TweenKey& key) const;

    // Live tweens (not yet ended), waiting ones included; and those of them not paused.
    int liveCount() const;
    int playingCount() const;
    bool updating() const { return depth_ > 0; }

    // The stream shakes draw their directions from.
    Rng& random() { return random_; }
    void SeedRandom(std::uint32_t seed) { random_.Seed(seed); }

    // Marks a stretch in which tween callbacks may run, so nothing frees a closure mid-call.
    class Busy {
    public:
        explicit Busy(TweenManager* m) : m_(m) {
            if (m_) ++m_->depth_;
        }
        ~Busy() {
            if (m_) --m_->depth_;
        }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        TweenManager* m_;
    };

private:
    template <class F>
    int Finish(const TweenKey* key, F&& finish);
    void Sweep();

    std::vector<std::shared_ptr<TweenCore>> tweens_;
    std::vector<std::shared_ptr<TweenCore>> joining_;
    // The tweens a kill or completion found, one list for each kill in progress (a callback may
    // kill more); the lists keep their storage, so a unit's tweens end without allocating.
    std::deque<std::vector<std::shared_ptr<TweenCore>>> finding_;
    std::size_t findDepth_ = 0;
    int depth_ = 0;
    Rng random_;
};

// Lets `world` drive the current manager after Update and the routines each frame, and clears
// it when the world is torn down (tweens of one world never reach the next).
void InstallTweens(World& world);

}  // namespace engine
