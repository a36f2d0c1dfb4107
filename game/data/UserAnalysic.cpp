/*
 * Guards writes to the analytics counters and settles the player's test group. Versions and
 * streaks take whatever they are given, so a streak can return to 0, while the counts drop zero
 * and negatives and so cannot be cleared through their setters. A smaller positive count is still
 * accepted and lowers the total.
 */
#include "game/data/UserAnalysic.h"

#include <random>

namespace game {

void UserAnalysic::VersionInstall(int v) {
    if (v != versionInstall) versionInstall = v;
}
void UserAnalysic::VersionCurrent(int v) {
    if (v != versionCurrent) versionCurrent = v;
}
void UserAnalysic::Session(int v) {
    if (v > 0) session = v;
}
void UserAnalysic::TotalPlay(std::int64_t v) {
    if (v > 0) totalPlay = v;
}
void UserAnalysic::TotalWin(int v) {
    if (v > 0) totalWin = v;
}
void UserAnalysic::WinStreak(int v) {
    if (v != winStreak) winStreak = v;
}
void UserAnalysic::LoseStreak(int v) {
    if (v != loseStreak) loseStreak = v;
}
void UserAnalysic::TotalTimePlay(std::int64_t v) {
    if (v > 0) totalTimePlay = v;
}
void UserAnalysic::TotalAdInterstitial(std::int64_t v) {
    if (v > 0) totalAdInterstitial = v;
}
void UserAnalysic::TotalAdRewarded(std::int64_t v) {
    if (v > 0) totalAdRewarded = v;
}
void UserAnalysic::TotalAdBanner(std::int64_t v) {
    if (v > 0) totalAdBanner = v;
}

std::string UserAnalysic::ABTesting() {
    // The string can be null as well as empty, and both mean that no group is set.
    if (!abTesting || abTesting->empty()) {
        int draw;
        if (randomBelow) {
            draw = randomBelow(3);
        } else {
            static std::mt19937 generator{std::random_device{}()};
            draw = std::uniform_int_distribution<int>(0, 2)(generator);
        }
        // A draw outside 0 to 2 falls back to group A, so the index stays within the array.
        static const char* const groups[] = {"A", "B", "C"};
        abTesting = groups[draw >= 0 && draw < 3 ? draw : 0];
    }
    return *abTesting;
}

void UserAnalysic::ABTesting(const std::string& v) {
    if (!v.empty() && (!abTesting || abTesting->empty())) abTesting = v;
}

void UserAnalysic::Source(const std::string& v) {
    if (!v.empty() && source != v) source = v;
}

}  // namespace game
