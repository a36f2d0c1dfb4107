#pragma once
// A ribbon behind a moving object: the positions of the last `time` seconds (scaled time),
// drawn as a strip that faces the camera, `startWidth`/`startColor` at the object and
// `endWidth`/`endColor` at the oldest point.
#include <deque>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

class TrailRenderer final : public Component {
public:
    float time = 0.5f;
    float startWidth = 0.3f;
    float endWidth = 0.0f;
    Color startColor = colors::white;
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float minVertexDistance = 0.05f;
    bool emitting = true;
    std::shared_ptr<Material> material;  // unlit alpha-blended white when none

    struct Point {
        glm::vec3 position;
        double born;  // game time
    };
    int positionCount() const { return static_cast<int>(points_.size()); }
    const std::deque<Point>& points() const { return points_; }
    void Clear() { points_.clear(); }

    // Rebuilds the strip as seen from `eye`; empty below two points. Used by the renderer.
    const Mesh& BuildStrip(glm::vec3 eye);
    const std::shared_ptr<Material>& drawMaterial() const;
    const std::shared_ptr<Mesh>& stripMesh() const { return strip_; }

    std::string typeName() const override { return "TrailRenderer"; }
    void LateUpdate() override;

protected:
    void OnEnable() override;
    void OnDisable() override { RenderRegistry<TrailRenderer>::Remove(this); }

private:
    template <class>
    friend class RenderRegistry;
    int renderSlot_ = -1;
    std::deque<Point> points_;
    std::shared_ptr<Mesh> strip_ = std::make_shared<Mesh>("Trail");
};

}  // namespace engine
