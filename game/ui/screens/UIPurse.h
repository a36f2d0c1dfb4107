#pragma once
// A purse shown where coins are paid (the result screen): when it comes into view it counts from
// what it showed last to what the player holds now, so the coins of the stage are seen arriving;
// while in view it follows every change of the purse.
#include "engine/core/Component.h"
#include "game/ui/screens/UITextNumber.h"

namespace game {

class GameData;

class UIPurse : public engine::Component {
public:
    // ---- Designer fields.
    engine::Handle<UITextNumber> number;  // the counter; the one on this object when empty
    float timeAnimation = 0.6f;           // seconds (real time) of a count
    float delayTime = 0.15f;              // lets the screen fade in before the count starts

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "UIPurse"; }

private:
    void HandleLoaded(GameData& data);
    void HandleCoinChanged(int change, int current);
    void CountTo(int coins, float delay);

    bool listeningLoad_ = false;
    bool listeningCoins_ = false;
};

}  // namespace game
