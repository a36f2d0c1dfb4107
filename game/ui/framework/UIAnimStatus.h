#pragma once
// Where an animated piece of UI is in its show/hide cycle, and which combo animation a score
// widget plays. Stored as 32-bit integers; the values are part of saved scenes.
#include <cstdint>

#include "engine/core/EnumList.h"

namespace game {

#define THRONG_UI_ANIM_STATUSES(X) X(IsHide, 0) X(IsAnimationShow, 1) X(IsAnimationHide, 2) X(IsShow, 3)

enum class UIAnimStatus : std::int32_t { THRONG_UI_ANIM_STATUSES(THRONG_ENUM_MEMBER) };

enum class UIAnimType : std::int32_t {
    Scale = 0,
    Zoom = 1,
};

const char* UIAnimStatusName(UIAnimStatus status);

}  // namespace game
