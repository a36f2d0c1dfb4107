#pragma once
// A colour-sorting stage's stacks; kept for the level format, this game has no such stages.
#include <vector>

namespace game {

struct StageColorData {
    int numStack = 0;
    std::vector<int> bubbleTypes;
};

}  // namespace game
