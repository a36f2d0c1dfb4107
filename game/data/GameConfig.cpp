/*
 * Reads and writes the tunable numbers, with the getters having the last word on what a setting is
 * worth. A getter hands its field, a test and a fallback to Repaired, which overwrites a value
 * that fails, so reading can change the object. A setter drops a refused value silently and keeps
 * the old one. Its filter may be looser than the getter's test, so a value just stored can still
 * be replaced on the next read.
 */
#include "game/data/GameConfig.h"

namespace game {

namespace {

// Reads a guarded setting: a value that passes `ok` is returned; anything else (NaN included)
// is replaced by the fallback, in storage too.
template <class T, class Ok>
T Repaired(T& stored, Ok ok, T fallback) {
    // NaN makes an ordered comparison false, so tests such as v > 0 and v >= 0 send it on to the
    // fallback.
    if (ok(stored)) return stored;
    stored = fallback;
    // The fallback is not tested itself; loseStreakStep depends on that.
    return fallback;
}

template <class T>
bool AboveZero(T v) {
    return v > 0;
}
template <class T>
bool ZeroOrMore(T v) {
    return v >= 0;
}

// Lets 0 through even where the getter wants more: stageGoldSequecy(0) is stored, and the next
// read returns 3 and stores that.
template <class T>
void StoreIfZeroOrMore(T& stored, T v) {
    if (v >= 0) stored = v;
}
// A refused value changes nothing: goldKeeperCount(0) after a 9 still reads 9.
template <class T>
void StoreIfAboveZero(T& stored, T v) {
    if (v > 0) stored = v;
}
// Negative numbers pass too: goldByAds(-5) holds -5 until the next read turns it into 150.
void StoreIfDifferent(int& stored, int v) {
    if (v != stored) stored = v;
}

}  // namespace

int GameConfig::stageGoldSequecy() { return Repaired(_stageGoldSequecy, AboveZero<int>, 3); }
void GameConfig::stageGoldSequecy(int v) { StoreIfZeroOrMore(_stageGoldSequecy, v); }

// 0 is a valid index here, so only a negative value becomes 5.
int GameConfig::stageGoldIndexMax() { return Repaired(_stageGoldIndexMax, ZeroOrMore<int>, 5); }
void GameConfig::stageGoldIndexMax(int v) { StoreIfZeroOrMore(_stageGoldIndexMax, v); }

int GameConfig::stageCrazySequecy() { return Repaired(_stageCrazySequecy, AboveZero<int>, 8); }
void GameConfig::stageCrazySequecy(int v) { StoreIfZeroOrMore(_stageCrazySequecy, v); }

int GameConfig::goldBonus() { return Repaired(_goldBonus, AboveZero<int>, 3); }
void GameConfig::goldBonus(int v) { StoreIfZeroOrMore(_goldBonus, v); }

int GameConfig::chestGoldAmout() { return Repaired(_chestGoldAmout, AboveZero<int>, 3); }
void GameConfig::chestGoldAmout(int v) { StoreIfAboveZero(_chestGoldAmout, v); }

int GameConfig::goldKeeperCount() { return Repaired(_goldKeeperCount, AboveZero<int>, 7); }
void GameConfig::goldKeeperCount(int v) { StoreIfAboveZero(_goldKeeperCount, v); }

int GameConfig::easyStage() { return Repaired(_easyStage, AboveZero<int>, 20); }
void GameConfig::easyStage(int v) { StoreIfAboveZero(_easyStage, v); }

int GameConfig::randomStageStart() { return Repaired(_randomStageStart, AboveZero<int>, 20); }
void GameConfig::randomStageStart(int v) { StoreIfAboveZero(_randomStageStart, v); }

// The coin settings take any new value; a bad one is caught on the next read.
int GameConfig::goldByAds() { return Repaired(_goldByAds, AboveZero<int>, 150); }
void GameConfig::goldByAds(int v) { StoreIfDifferent(_goldByAds, v); }

int GameConfig::goldPerCoin() { return Repaired(_goldPerCoin, AboveZero<int>, 10); }
void GameConfig::goldPerCoin(int v) { StoreIfDifferent(_goldPerCoin, v); }

int GameConfig::goldScale() { return Repaired(_goldScale, AboveZero<int>, 5); }
void GameConfig::goldScale(int v) { StoreIfDifferent(_goldScale, v); }

int GameConfig::goldScaleByAds() { return Repaired(_goldScaleByAds, AboveZero<int>, 3); }
void GameConfig::goldScaleByAds(int v) { StoreIfDifferent(_goldScaleByAds, v); }

int GameConfig::maxLevelDifficult() { return Repaired(_maxLevelDifficult, AboveZero<int>, 20); }
void GameConfig::maxLevelDifficult(int v) { StoreIfAboveZero(_maxLevelDifficult, v); }

float GameConfig::winStreakStep() { return Repaired(_winStreakStep, AboveZero<float>, 5.0f); }
void GameConfig::winStreakStep(float v) { StoreIfAboveZero(_winStreakStep, v); }

float GameConfig::winStreakScale() { return Repaired(_winStreakScale, ZeroOrMore<float>, 0.5f); }
void GameConfig::winStreakScale(float v) { StoreIfZeroOrMore(_winStreakScale, v); }

// A lose step of 5 or less counts as unset.
float GameConfig::loseStreakStep() {
    // With 5 as both limit and fallback the result is never below 5: a stored 4 reads as 5, while
    // 5.5 stays 5.5.
    return Repaired(
        _loseStreakStep, [](float v) { return v > 5.0f; }, 5.0f);
}
void GameConfig::loseStreakStep(float v) { StoreIfZeroOrMore(_loseStreakStep, v); }

float GameConfig::loseStreakScale() { return Repaired(_loseStreakScale, ZeroOrMore<float>, 0.5f); }
void GameConfig::loseStreakScale(float v) { StoreIfZeroOrMore(_loseStreakScale, v); }

}  // namespace game
