#pragma once
// Where an animated piece of UI is in its show/hide cycle, and which combo animation a score
// widget plays. Stored as 32-bit integers; the values are part of saved scenes.
#include <cstdint>

namespace game {

enum class UIAnimStatus : std::int32_t {
    IsHide = 0,
    IsAnimationShow = 1,
    IsAnimationHide = 2,
    IsShow = 3,
};

enum class UIAnimType : std::int32_t {
    Scale = 0,
    Zoom = 1,
};

const char* UIAnimStatusName(UIAnimStatus status);

}  // namespace game
