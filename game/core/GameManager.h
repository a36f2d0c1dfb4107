#pragma once
// Starts the publisher's analytics and advertising service once, when the game launches.
#include "engine/core/Component.h"

namespace game {

class GameManager : public engine::Component {
public:
    void Awake() override;
    bool wantsFrameCalls() const override { return false; }

private:
    // The game has nothing to do when the service is ready; the listener only has to be there.
    static void OnSdkReady() {}
};

}  // namespace game
