#include "game/debug/BotRoadStrategy.h"

#include "engine/core/Time.h"
#include "game/debug/AutoPilot.h"
#include "game/debug/BossPilot.h"
#include "game/gameplay/crowd/HoldAndDragManager.h"

namespace game {

namespace {
constexpr float kDragStartPixels = 30.0f;  // past the UI's drag threshold, so the hold steers at once
}

void BotRoadStrategy::Begin(AutoPilot&) {
    dragFrames_ = 0;
    waitingSince_ = -1.0f;
    parkedAt_ = 0;
    gaveUp_ = false;
}

void BotRoadStrategy::Frame(AutoPilot& bot) {
    const std::optional<AutoPilot::Crowd> crowd = AutoPilot::ReadCrowd();
    if (!crowd) return;
    bot.ScanIfDue();
    const float now = engine::Time::time();
    AutoPilot::Plan plan = bot.PlanRoad(*crowd);
    // On a boss road the danger markers come before anything the bot would like to pick up.
    plan.targetX = BossPilot::Steer(plan.targetX, glm::vec3(crowd->x, 0.0f, crowd->z), crowd->minX,
                                    crowd->maxX, crowd->halfWidth, crowd->back);

    if (plan.wait) {
        if (waitingSince_ < 0.0f) waitingSince_ = now;
        if (plan.parkedAt != 0) {
            // Standing in a trap's path: every loss there starts the watch again.
            if (plan.parkedAt != parkedAt_ || crowd->size < crowdWhenParked_) waitingSince_ = now;
            parkedAt_ = plan.parkedAt;
            crowdWhenParked_ = crowd->size;
            if (now - waitingSince_ > kParkFor) {
                bot.Spend(parkedAt_);
                plan.wait = false;
            }
        } else if (gaveUp_ || now - waitingSince_ > kMostWait) {
            gaveUp_ = true;  // it does not open: better a loss or two than a stall
            plan.wait = false;
        }
    } else {
        gaveUp_ = false;
    }
    if (!plan.wait) {
        waitingSince_ = -1.0f;
        parkedAt_ = 0;
    }
    if (plan.wait) {
        bot.Release();
        return;
    }

    if (!bot.holding()) {
        bot.Hold();
        dragFrames_ = 0;
        return;
    }
    if (dragFrames_++ == 0) {
        // Moving past the threshold turns the press into the drag the crowd follows.
        bot.DragBy(bot.dragStartSign() * kDragStartPixels);
        return;
    }
    HoldAndDragManager* drag = HoldAndDragManager::instance.get();
    const float pixelsPerUnit = drag ? drag->dragDelta : 60.0f;
    bot.DragBy(bot.steering() * (plan.targetX - crowd->x) * pixelsPerUnit);
}

}  // namespace game
