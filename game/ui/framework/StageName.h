#pragma once
// A stage's name as the player reads it: the text under "stage_<id>" in the player's language,
// or the catalog's own name for a stage the tables do not know yet.
#include <string>

namespace game {

class StageData;

class StageName {
public:
    static std::string Of(const StageData* stage);
    static std::string KeyOf(const StageData& stage);
};

}  // namespace game
