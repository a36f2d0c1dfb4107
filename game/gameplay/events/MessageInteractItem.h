#pragma once
#include "engine/core/GameObject.h"
#include "game/state/InteractType.h"

namespace game {

// A pick-up was taken: what kind, and the pick-up's object.
struct MessageInteractItem {
    InteractType interactType = InteractType::Ally;
    engine::Handle<engine::GameObject> source;
};

}  // namespace game
