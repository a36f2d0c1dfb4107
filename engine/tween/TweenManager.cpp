/*
 * Owns the tweens and steps them once per update. New tweens wait in joining_ and move to tweens_
 * when the next Update begins. Ending a tween only flags it; Sweep later releases its closures and
 * drops it from the lists. Sweep does nothing while depth_ is above zero, so code that may run
 * callbacks raises the depth through Busy and the outermost caller sweeps afterwards.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {
constexpr std::uint32_t kShakeSeedSalt = 0x7733u;

TweenManager& ProcessManager() {
    static TweenManager manager;
    return manager;
}
TweenManager* g_current = nullptr;
}  // namespace

TweenManager::TweenManager() : random_(kShakeSeedSalt) {}

TweenManager::~TweenManager() {
    // Handles may outlive the manager, so each core is marked dead and loses its owner pointer;
    // its handles then read as inactive.
    for (auto* list : {&tweens_, &joining_}) {
        for (auto& t : *list) {
            t->killed_ = true;
            t->owner_ = nullptr;
            t->Release();
        }
    }
    if (g_current == this) g_current = nullptr;
}

TweenManager& TweenManager::Current() { return g_current ? *g_current : ProcessManager(); }

TweenManager* TweenManager::SetCurrent(TweenManager* manager) {
    // Never null: with nothing set, this is the process's own manager, so the result can be passed
    // back to restore it.
    TweenManager* previous = &Current();
    g_current = manager;
    return previous;
}

TweenHandle TweenManager::Add(std::shared_ptr<TweenCore> tween) {
    if (!tween) return {};
    tween->owner_ = this;
    tween->delayLeft_ = tween->delay_;
    joining_.push_back(tween);
    return TweenHandle(std::move(tween));
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    // A nested run would append to tweens_ while the outer loop is still walking it.
    if (depth_ > 0) {
        Log::Warning("[Tween] Update called from inside a tween callback; ignored");
        return;
    }
    if (!joining_.empty()) {
        tweens_.insert(tweens_.end(), joining_.begin(), joining_.end());
        joining_.clear();
    }
    {
        Busy busy(this);
        // Tweens added during this loop go to joining_, so tweens_ keeps its size and addresses.
        const std::size_t n = tweens_.size();
        for (std::size_t i = 0; i < n; ++i) {
            TweenCore& t = *tweens_[i];
            // Checked at each step because an earlier tween's callback may have killed or paused
            // this one.
            if (!t.live() || t.paused()) continue;
            t.Advance(t.unscaled() ? unscaledDt : scaledDt);
        }
    }
    Sweep();
}

void TweenManager::Sweep() {
    if (depth_ > 0) return;
    // Releases as it tests: remove_if asks once per element, so each dead tween is let go exactly
    // once.
    auto dead = [](const std::shared_ptr<TweenCore>& t) {
        if (t->live()) return false;
        t->Release();
        t->owner_ = nullptr;
        return true;
    };
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), dead), tweens_.end());
    joining_.erase(std::remove_if(joining_.begin(), joining_.end(), dead), joining_.end());
}

void TweenManager::Clear() {
    // Setting the flag directly, instead of calling Kill, is what keeps callbacks from running.
    for (auto* list : {&tweens_, &joining_})
        for (auto& t : *list) t->killed_ = true;
    Sweep();  // frees them now unless a callback is running; the next update does it otherwise
}

template <class F>
int TweenManager::Finish(const TweenKey* key, F&& finish) {
    // Collect first: the callbacks may add, kill or complete tweens while we go.
    if (finding_.size() <= findDepth_) finding_.emplace_back();
    // The deque keeps this reference valid when a nested call adds a list. An outer kill uses
    // finding_[0], and a kill from its callback uses finding_[1].
    std::vector<std::shared_ptr<TweenCore>>& found = finding_[findDepth_];
    struct Level {
        std::size_t& depth;
        ~Level() { --depth; }
    } level{++findDepth_};
    found.clear();
    for (auto* list : {&tweens_, &joining_})
        for (auto& t : *list)
            if (t->live() && (!key || t->Matches(*key))) found.push_back(t);
    int count = 0;
    {
        Busy busy(this);
        for (auto& t : found) {
            // An earlier callback may have ended this one already; it is then neither finished nor
            // counted again.
            if (!t->live()) continue;
            finish(*t);
            ++count;
        }
    }
    // Gives up these references but keeps the storage for the next call.
    found.clear();
    Sweep();
    return count;
}

int TweenManager::Kill(const TweenKey& key, bool complete) {
    return Finish(&key, [&](TweenCore& t) { t.Kill(complete, true); });
}

int TweenManager::Complete(const TweenKey& key, bool withCallbacks) {
    return Finish(&key, [&](TweenCore& t) { t.Kill(true, withCallbacks); });
}

int TweenManager::KillAll(bool complete) {
    return Finish(nullptr, [&](TweenCore& t) { t.Kill(complete, true); });
}

bool TweenManager::IsTweening(const TweenKey& key) const {
    for (auto* list : {&tweens_, &joining_})
        for (auto& t : *list)
            if (t->live() && !t->TargetGone() && t->Matches(key)) return true;
    return false;
}

int TweenManager::liveCount() const {
    int n = 0;
    for (auto* list : {&tweens_, &joining_})
        for (auto& t : *list) n += t->live() && !t->TargetGone();
    return n;
}

int TweenManager::playingCount() const {
    int n = 0;
    for (auto* list : {&tweens_, &joining_})
        for (auto& t : *list) n += t->live() && !t->TargetGone() && !t->paused();
    return n;
}

void InstallTweens(World& world) {
    // Twice on one world would run every tween twice a frame.
    static World* installed = nullptr;
    if (installed == &world) return;
    installed = &world;
    TweenManager::Current().Clear();
    // The same game seed gives the same shake directions.
    TweenManager::Current().SeedRandom(Random::seed() ^ kShakeSeedSalt);
    world.AddHook(FramePhase::AfterUpdate,
                  [](float dt) { TweenManager::Current().Update(dt, Time::unscaledDeltaTime()); });
    world.OnTeardown([w = &world] {
        TweenManager::Current().Clear();
        // Another world may have been installed since. Without the reset, a later world at this
        // address would be taken for this one and never hooked.
        if (installed == w) installed = nullptr;
    });
}

}  // namespace engine
