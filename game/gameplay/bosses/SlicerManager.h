#pragma once
// Turns the finger's path during the slicing finish into straight swipe segments in the world
// and draws the swipe's trail. A segment ends when the finger has gone more than 5 units from
// the last corner, or turns more than 10 degrees away from the last segment's direction; each
// is posted as OnSlideDetected with a SliceData. Swipes count only in Finishing; pressing and
// lifting the finger clear the trail in any state.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/render/TrailRenderer.h"

namespace game {

class SlicerManager : public engine::Component {
public:
    engine::Handle<engine::Camera> touchCamera;    // turns screen positions into world points
    engine::Handle<engine::Transform> touchPoint;  // follows the finger; carries the trail
    engine::Handle<engine::TrailRenderer> trail;
    float z = 10.0f;                // how far in front of the camera the finger's world point lies
    float d = 1.0f;                 // how far the second corner must be from the first
    std::vector<glm::vec3> points;  // corners of the current swipe
    float trailTime = 0.0f;         // the trail's own time, put back while swiping

    static constexpr float kSegmentLength = 5.0f;  // a straight stretch longer than this ends
    static constexpr float kTurnDegrees = 10.0f;   // a sharper turn than this ends a stretch
    static constexpr float kMinStep = 1.0f;        // moves shorter than this from the last corner are ignored

    // The finger's world point for a screen position.
    glm::vec3 WorldPoint(glm::vec3 screen) const;

    void OnEnable() override;
    void OnDisable() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "SlicerManager"; }

private:
    void OnPointerDown(glm::vec3 screen);
    void OnDrag(glm::vec3 screen);
    void OnDragEnd(glm::vec3 screen);

    void ShowTrail(bool shown);
    void ClearTrail();
};

}  // namespace game
