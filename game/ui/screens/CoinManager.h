#pragma once
// The on-screen coin purse, and the one way the UI changes the player's coins. A gain counts the
// counter up (with coins flying to it when the caller says where they come from); a spend sets it
// at once. The purse itself always changes at the moment of the call.
//
//   CoinManager::Add(goldEarn, resultCoinIcon, nullptr);  // pay out, coins fly to the counter
//   CoinManager::Add(-100);                               // spend
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/ui/screens/ParticleLockAt.h"
#include "game/ui/screens/UITextNumber.h"

namespace game {

class GameData;

class CoinManager : public engine::Component {
public:
    // ---- Designer fields.
    engine::Handle<UITextNumber> number;              // the coin counter
    engine::Handle<ParticleLockAt> particle;          // flies coins to the counter
    engine::Handle<engine::Transform> defaultTarget;  // where coins fly when the caller names no target

    static inline engine::Handle<CoinManager> instance;

    // ---- Everyone's way in.
    // Adds `numb` coins (negative spends) and animates the counter; see the top.
    static void Add(int numb, engine::Transform* fromTrans = nullptr, engine::Transform* toTrans = nullptr);
    // The player's purse; 0 (and writes ignored) before the data has loaded.
    static int totalCoin();
    static void totalCoin(int v);
    // What an advertisement reward pays, and its label: a plus sign at `fontSize`, then the amount.
    static int CoinByAds();
    static std::string CoinByAdsFormat(int fontSize);
    static UITextNumber* Number();
    static ParticleLockAt* Particle();

    // Debug buttons, and advertisement rewards that this game does not have.
    void Test(int numb) { Add(numb, nullptr, nullptr); }
    void GetByAds(engine::Transform* transform, const std::string& placement, int status) {
        (void)transform, (void)placement, (void)status;
    }
    void Ins_GetByAds(engine::Transform* transform) { (void)transform; }

    void Awake() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "CoinManager"; }

private:
    void HandleLoaded(GameData& data);
    bool listening_ = false;
};

}  // namespace game
