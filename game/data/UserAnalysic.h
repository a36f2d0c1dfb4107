#pragma once
// Counters about the player, kept for analytics. Each field has a property of the same name with
// a capital first letter whose setter guards it; code that changes a counter goes through the
// property so the guard always applies.
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Delegate.h"
#include "game/data/UserBase.h"

namespace game {

// a + b as the counters see it: past the largest value the sum wraps to a negative number, which
// the positive-only setters then refuse, so a counter at its top stays there.
template <class T>
constexpr T WrappingAdd(T a, T b) {
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(a) + static_cast<U>(b));
}

class UserAnalysic : public UserBase {
public:
    int versionInstall = 0;  // build number of the first launch
    int versionCurrent = 0;  // build number of the latest launch
    int session = 0;
    std::int64_t totalPlay = 0;  // runs started
    int totalWin = 0;            // runs ended, won or lost
    int winStreak = 0;
    int loseStreak = 0;
    std::int64_t totalTimePlay = 0;  // seconds
    std::int64_t totalAdInterstitial = 0;
    std::int64_t totalAdRewarded = 0;
    std::int64_t totalAdBanner = 0;
    NetString abTesting = std::string();  // test group "A", "B" or "C"
    NetString source = std::string();     // install source

    int VersionInstall() const { return versionInstall; }
    void VersionInstall(int v);
    int VersionCurrent() const { return versionCurrent; }
    void VersionCurrent(int v);
    // Positive-only counters: a write of zero or less is ignored.
    int Session() const { return session; }
    void Session(int v);
    std::int64_t TotalPlay() const { return totalPlay; }
    void TotalPlay(std::int64_t v);
    int TotalWin() const { return totalWin; }
    void TotalWin(int v);
    int WinStreak() const { return winStreak; }
    void WinStreak(int v);
    int LoseStreak() const { return loseStreak; }
    void LoseStreak(int v);
    std::int64_t TotalTimePlay() const { return totalTimePlay; }
    void TotalTimePlay(std::int64_t v);
    std::int64_t TotalAdInterstitial() const { return totalAdInterstitial; }
    void TotalAdInterstitial(std::int64_t v);
    std::int64_t TotalAdRewarded() const { return totalAdRewarded; }
    void TotalAdRewarded(std::int64_t v);
    std::int64_t TotalAdBanner() const { return totalAdBanner; }
    void TotalAdBanner(std::int64_t v);
    // An empty group is drawn on first read (0, 1, 2 -> "A", "B", "C") and kept. A group, once
    // there, is never replaced, and an empty one is never written.
    std::string ABTesting();
    void ABTesting(const std::string& v);
    std::string Source() const { return source.value_or(std::string()); }
    void Source(const std::string& v);  // only a non-empty, different value

    // Draws a whole number in [0, n). The game points it at its seeded random source; left empty,
    // the draw uses a generator seeded from the system.
    static inline engine::Delegate<int(int)> randomBelow;
};

}  // namespace game
