/*
 * Counts clicks and logs `message`, listening to the button on the same object only while enabled;
 * both hooks build the same binding so the removal can match what was added.
 */
#include "app/demo/DemoClickLog.h"

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace engine::demo {

void DemoClickLog::OnEnable() {
    if (auto* button = GetComponent<Button>())
        button->onClick.AddListener(Bind<&DemoClickLog::Clicked>(this));
}

void DemoClickLog::OnDisable() {
    if (auto* button = GetComponent<Button>())
        button->onClick.RemoveListener(Bind<&DemoClickLog::Clicked>(this));
}

void DemoClickLog::Clicked() {
    ++clicks_;
    Log::Info(message);
}

}  // namespace engine::demo
