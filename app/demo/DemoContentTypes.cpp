/*
 * Ties the demo components' fields to the names content uses for them, and gathers both components
 * behind one registration call.
 */
#include "app/demo/DemoContentTypes.h"

#include "app/demo/DemoClickLog.h"
#include "app/demo/DemoRunner.h"
#include "engine/content/Registry.h"

namespace engine::demo {

// The quoted names are separate from the members, so renaming a member need not change content.
THRONG_COMPONENT(DemoRunner, field("speed", &DemoRunner::speed), field("stride", &DemoRunner::stride),
                 field("swing", &DemoRunner::swing), field("loopFrom", &DemoRunner::loopFrom),
                 field("loopTo", &DemoRunner::loopTo), field("phase", &DemoRunner::phase));
THRONG_COMPONENT(DemoClickLog, field("message", &DemoClickLog::message));

void RegisterDemoContentTypes() {
    THRONG_USE(DemoRunner);
    THRONG_USE(DemoClickLog);
}

}  // namespace engine::demo
