#pragma once
// A component that wants every animation event of its object, whatever its name.
#include <string>

namespace engine {

class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const std::string& functionName, int intParameter) = 0;
};

}  // namespace engine
