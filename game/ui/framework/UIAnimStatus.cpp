#include "game/ui/framework/UIAnimStatus.h"

namespace game {

const char* UIAnimStatusName(UIAnimStatus status) {
    switch (status) {
        case UIAnimStatus::IsHide:
            return "IsHide";
        case UIAnimStatus::IsAnimationShow:
            return "IsAnimationShow";
        case UIAnimStatus::IsAnimationHide:
            return "IsAnimationHide";
        case UIAnimStatus::IsShow:
            return "IsShow";
    }
    return "Unknown";
}

}  // namespace game
