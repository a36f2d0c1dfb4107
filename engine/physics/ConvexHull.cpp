/*
 * Reduces a point cloud to a few hull points in two stages: Bullet's btShapeHull samples the hull,
 * and if that still leaves too many points, farthest-point thinning picks a well-spread subset.
 * Small inputs come back unchanged.
 */
#include "engine/physics/ConvexHull.h"

#include <algorithm>
#include <limits>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>

namespace engine {

std::vector<glm::vec3> SimplifyConvexHull(std::span<const glm::vec3> points, int maxPoints) {
    // Four points are the fewest that enclose a volume, so a request for 2 can return 4.
    if (maxPoints < 4) maxPoints = 4;
    if (points.size() <= static_cast<std::size_t>(maxPoints)) return {points.begin(), points.end()};

    btConvexHullShape shape;
    // False puts off the bounds update, which is then done once after the last point.
    for (const glm::vec3& p : points) shape.addPoint(btVector3(p.x, p.y, p.z), false);
    shape.setMargin(0.0f);
    shape.recalcLocalAabb();
    btShapeHull hull(&shape);
    std::vector<glm::vec3> out;
    if (hull.buildHull(0.0f) && hull.numVertices() > 0) {
        const btVector3* v = hull.getVertexPointer();
        for (int i = 0; i < hull.numVertices(); ++i) out.emplace_back(v[i].x(), v[i].y(), v[i].z());
    } else {
        out.assign(points.begin(), points.end());  // flat or degenerate: keep what there is
    }
    if (out.size() <= static_cast<std::size_t>(maxPoints)) return out;

    // Farthest-point thinning: start at an extreme point, then keep adding the point farthest
    // from all kept ones.
    std::vector<glm::vec3> kept;
    // Squared distance from each point to its closest kept point; the huge start value lets the
    // first pass set it.
    std::vector<float> nearest(out.size(), std::numeric_limits<float>::max());
    std::size_t next = static_cast<std::size_t>(
        std::min_element(out.begin(), out.end(),
                         [](const glm::vec3& a, const glm::vec3& b) { return a.x < b.x; }) -
        out.begin());
    while (kept.size() < static_cast<std::size_t>(maxPoints)) {
        kept.push_back(out[next]);
        std::size_t best = 0;
        float bestD = -1.0f;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const glm::vec3 d = out[i] - out[next];
            // Only the newest kept point can lower a distance, so each round compares against that
            // one alone. On a line with points 0, 1, 4 and 10, 0 is kept first, then 10, then 4,
            // whose 16 beats the 1 of point 1.
            nearest[i] = std::min(nearest[i], glm::dot(d, d));
            if (nearest[i] > bestD) {
                bestD = nearest[i];
                best = i;
            }
        }
        next = best;
    }
    return kept;
}

}  // namespace engine
