#pragma once
// What a camera gives the input layer: a screen point (engine screen space, pixels, y up) at a
// distance in front of the camera, as a world point. The renderer's camera implements it and
// makes its main camera the default with ScreenToWorld::main(camera).
#include <glm/vec3.hpp>

namespace engine {

class ScreenToWorld {
public:
    virtual ~ScreenToWorld();
    // `screen.z` is the distance from the camera along its view direction.
    virtual glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const = 0;

    // The camera used when none is given (null until the renderer sets one).
    static const ScreenToWorld* main() { return main_; }
    static void main(const ScreenToWorld* camera) { main_ = camera; }

private:
    static inline const ScreenToWorld* main_ = nullptr;
};

}  // namespace engine
