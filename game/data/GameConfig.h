#pragma once
// The game's tunable numbers, authored in the configuration asset. Most settings guard
// themselves: reading a value out of range repairs the stored value and returns the fallback,
// so a badly authored asset still gives a playable game. The fallbacks are not always the
// defaults (chestGoldAmout falls back to 3, loseStreakStep to 5 for anything up to 5): designers
// tuned against those numbers, so they stay.
#include "game/data/RebornBy.h"
#include "game/data/RebornType.h"

namespace game {

class GameConfig {
public:
    float timePlayToShowAds = 30;
    float timePlayReduceToShowAds = 15;
    RebornType rebornType = RebornType::Continue;  // which continue the result screen offers
    RebornBy rebornBy = RebornBy::Ads;
    int suggestUpdateVersion = 0;  // a build below this one is asked to update
    int rewardCount = 5;           // the count that fills the reward meter
    int adRewardNotToInter = 1;
    int adInterNotToReward = 1;
    int adInterViewToReward = 5;
    int promtRateAtWin = 5;

    // The stored values behind the guarded settings below.
    int _stageGoldSequecy = 3;
    int _stageGoldIndexMax = 5;
    int _stageCrazySequecy = 8;
    int _goldBonus = 3;
    int _chestGoldAmout = 5;
    int _goldKeeperCount = 7;
    int _easyStage = 20;         // levels below this play the stages in order
    int _randomStageStart = 20;  // the lowest stage index drawn at random
    int _goldByAds = 150;        // coins for watching an advertisement
    int _goldPerCoin = 10;       // run earnings for each coin picked up
    int _goldScale = 5;
    int _goldScaleByAds = 3;
    int _maxLevelDifficult = 20;
    float _winStreakStep = 5;
    float _winStreakScale = 0.5f;
    float _loseStreakStep = 5;
    float _loseStreakScale = 0.5f;

    int stageGoldSequecy();
    void stageGoldSequecy(int v);
    int stageGoldIndexMax();
    void stageGoldIndexMax(int v);
    int stageCrazySequecy();
    void stageCrazySequecy(int v);
    int goldBonus();
    void goldBonus(int v);
    int chestGoldAmout();
    void chestGoldAmout(int v);
    int goldKeeperCount();
    void goldKeeperCount(int v);
    int easyStage();
    void easyStage(int v);
    int randomStageStart();
    void randomStageStart(int v);
    int goldByAds();
    void goldByAds(int v);
    int goldPerCoin();
    void goldPerCoin(int v);
    int goldScale();
    void goldScale(int v);
    int goldScaleByAds();
    void goldScaleByAds(int v);
    int maxLevelDifficult();
    void maxLevelDifficult(int v);
    float winStreakStep();
    void winStreakStep(float v);
    float winStreakScale();
    void winStreakScale(float v);
    float loseStreakStep();
    void loseStreakStep(float v);
    float loseStreakScale();
    void loseStreakScale(float v);
};

}  // namespace game
