#pragma once
// Where a continue puts the crowd back.
#include <cstdint>

namespace game {

enum class RebornType : std::int32_t {
    Continue = 0,    // where the crowd died
    Checkpoint = 1,  // at the last checkpoint
};

// "Continue", ...; nullptr for a value without a name.
inline const char* RebornTypeName(RebornType t) {
    switch (t) {
        case RebornType::Continue:
            return "Continue";
        case RebornType::Checkpoint:
            return "Checkpoint";
    }
    return nullptr;
}

}  // namespace game
