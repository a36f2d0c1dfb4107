#pragma once
// The game's sound effects, each made from scratch by a small recipe.
#include <string>
#include <vector>

#include "tools/sfx/Dsp.h"

namespace sfx {

struct Sound {
    std::string name;  // the file name without extension, as the game asks for it
    Buffer samples;    // mono
};

std::vector<Sound> MakeEffects(int rate);

}  // namespace sfx
