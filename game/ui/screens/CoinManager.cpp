#include "game/ui/screens/CoinManager.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "game/data/DataManager.h"
#include "game/data/GameConfig.h"
#include "game/data/UserData.h"

namespace game {

THRONG_COMPONENT(CoinManager, field("number", &CoinManager::number),
                 field("particle", &CoinManager::particle),
                 field("defaultTarget", &CoinManager::defaultTarget));

namespace {
// At most this many coins fly for one gain, however large: more only blur into a stream.
constexpr int kMaxFlyingCoins = 20;
// How long the counter counts when there are no flying coins to keep pace with.
constexpr float kCountWithoutCoins = 0.5f;
}  // namespace

void CoinManager::Awake() {
    instance = this;
    DataManager::OnLoaded.Add(engine::Bind<&CoinManager::HandleLoaded>(this));
    listening_ = true;
}

void CoinManager::OnDestroy() {
    if (listening_) DataManager::OnLoaded.Remove(engine::Bind<&CoinManager::HandleLoaded>(this));
    listening_ = false;
    if (instance.get() == this) instance.reset();
}

void CoinManager::HandleLoaded(GameData&) {
    if (number) number->DOAnimation(0, totalCoin(), 0.0f, 0.0f, "{0}");
}

int CoinManager::totalCoin() {
    UserData* user = DataManager::UserData();
    return user ? user->totalCoin() : 0;
}

void CoinManager::totalCoin(int v) {
    if (UserData* user = DataManager::UserData()) user->totalCoin(v);
}

int CoinManager::CoinByAds() {
    GameConfig* config = DataManager::GameConfig();
    return config ? config->goldByAds() : 0;
}

std::string CoinManager::CoinByAdsFormat(int fontSize) {
    return "<size=" + std::to_string(fontSize) + ">+</size>" + std::to_string(CoinByAds());
}

UITextNumber* CoinManager::Number() { return instance ? instance->number.get() : nullptr; }
ParticleLockAt* CoinManager::Particle() { return instance ? instance->particle.get() : nullptr; }

void CoinManager::Add(int numb, engine::Transform* fromTrans, engine::Transform* toTrans) {
    const int before = totalCoin();
    totalCoin(before + numb);
    // The counter shows what the purse really holds: a wallet that refused the change keeps it.
    const int after = totalCoin();
    UITextNumber* counter = Number();
    if (!counter) return;
    // A counter out of sight (the main screen behind the result) keeps what it showed; its purse
    // label counts up to the new amount when it comes into view, where the player sees it.
    if (!counter->gameObject()->activeInHierarchy()) return;
    if (numb < 1) {
        counter->DOAnimation(before, after, 0.0f, 0.0f, "{0}");
        return;
    }
    ParticleLockAt* coins = Particle();
    if (coins && fromTrans) {
        engine::Transform* target = toTrans ? toTrans : instance->defaultTarget.get();
        coins->Emit(std::min(numb + 1, kMaxFlyingCoins), fromTrans, target);
    }
    const float time = coins ? coins->startLifetime * 0.5f : kCountWithoutCoins;
    counter->DOAnimation(before, after, time, 0.0f, "{0}");
}

}  // namespace game
