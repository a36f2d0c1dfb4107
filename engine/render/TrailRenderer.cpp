/*
 * Records where an object has been and builds a ribbon along that path, turned towards the viewer.
 * LateUpdate adds points at the back of points_ and drops old ones from the front; BuildStrip
 * walks them backwards, so the ribbon starts at the object and ends at its oldest point.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
const std::shared_ptr<Material>& DefaultTrailMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create("Default-Trail");
        mat->lit = false;
        mat->doubleSided = true;
        mat->blend = BlendMode::AlphaBlend;
        return mat;
    }();
    return m;
}
}  // namespace

const std::shared_ptr<Material>& TrailRenderer::drawMaterial() const {
    return material ? material : DefaultTrailMaterial();
}

void TrailRenderer::OnEnable() {
    // A trail re-enabled somewhere else must not draw a streak back to where it was.
    points_.clear();
    RenderRegistry<TrailRenderer>::Add(this);
}

void TrailRenderer::LateUpdate() {
    // Points are in order of age, so removal can stop at the first one young enough. It comes
    // before the emitting check, so a trail that has stopped still fades out.
    const double now = Time::timeAsDouble();
    while (!points_.empty() && now - points_.front().born > static_cast<double>(time)) points_.pop_front();
    if (!emitting) return;
    const glm::vec3 p = transform()->position();
    if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance)
        points_.push_back({p, now});
}

// Refills the one strip_ mesh for the given eye, so the result holds only until the next call.
// With fewer than two points the mesh comes back empty.
const Mesh& TrailRenderer::BuildStrip(glm::vec3 eye) {
    Mesh& m = *strip_;
    m.vertices.clear();
    m.normals.clear();
    m.uv.clear();
    m.colors.clear();
    m.triangles.clear();
    // The head of the strip is the object's current position, so the ribbon never lags.
    std::vector<glm::vec3> path;
    path.reserve(points_.size() + 1);
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) path.push_back(it->position);
    const glm::vec3 head = transform()->position();
    // A head that coincides with the newest point is left out, as it would make a segment with no
    // length or direction.
    if (emitting && (path.empty() || glm::distance(path.front(), head) > 1e-5f))
        path.insert(path.begin(), head);
    const std::size_t n = path.size();
    if (n >= 2) {
        for (std::size_t i = 0; i < n; ++i) {
            // The last point has no successor and reuses the direction of the segment before it.
            const glm::vec3 along = i + 1 < n ? path[i + 1] - path[i] : path[i] - path[i - 1];
            // At right angles to both the path and the line of sight, which turns the ribbon's
            // flat side to the eye. When the path points straight at the eye the product is near
            // zero, so a fixed axis stands in to avoid dividing by it.
            glm::vec3 side = glm::cross(along, eye - path[i]);
            const float len = glm::length(side);
            side = len > 1e-6f ? side / len : glm::vec3(1, 0, 0);
            const float t = static_cast<float>(i) / static_cast<float>(n - 1);
            // Half the width goes to each side. From 0.4 to 0 over five points, the third has t
            // 0.5, a width of 0.2 and an offset of 0.1.
            const float w = glm::mix(startWidth, endWidth, t) * 0.5f;
            const Color c = glm::mix(startColor, endColor, t);
            m.vertices.push_back(path[i] - side * w);
            m.vertices.push_back(path[i] + side * w);
            const glm::vec3 facing = glm::normalize(eye - path[i]);
            m.normals.push_back(facing);
            m.normals.push_back(facing);
            m.uv.emplace_back(t, 0.0f);
            m.uv.emplace_back(t, 1.0f);
            m.colors.push_back(c);
            m.colors.push_back(c);
            if (i + 1 < n) {
                // Point i owns vertices 2i and 2i + 1, so i = 1 joins 2 and 3 to 4 and 5 with
                // triangles (2, 3, 5) and (2, 5, 4).
                const auto a = static_cast<std::uint32_t>(i * 2);
                m.triangles.insert(m.triangles.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
            }
        }
    }
    m.MarkChanged();
    return m;
}

}  // namespace engine
