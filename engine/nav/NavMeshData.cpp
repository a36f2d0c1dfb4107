/*
 * Answers point, path, ray and movement queries on a Detour mesh, handing glm points over as float
 * arrays and turning the results back into engine types. A query from a bare point first looks up
 * the nearest polygon and goes on from there; callers that already hold a polygon reference can
 * skip that lookup. Surface heights read from Detour lose heightBias_ on the way out, to match the
 * ground the mesh was built from. The mesh and query in Impl must be set beforehand, as neither is
 * checked for null.
 */
#include "engine/nav/NavMeshData.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/nav/NavMeshDataImpl.h"

namespace engine {

// Polygon references pass between both types without a cast, so a Detour built with 64-bit
// references must fail here rather than lose its upper bits.
static_assert(sizeof(NavPolyRef) == sizeof(dtPolyRef), "NavPolyRef must hold a Detour polygon reference");

namespace {
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
const float* F(const glm::vec3& v) { return &v.x; }
float* F(glm::vec3& v) { return &v.x; }
}  // namespace

NavMeshData::NavMeshData() : impl_(std::make_unique<Impl>()) {}
NavMeshData::~NavMeshData() = default;

NavMeshData::Impl::~Impl() {
    // The query holds a pointer to the mesh, so it goes first; both calls accept null, which
    // covers a mesh that was never filled in.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

bool NavMeshData::FindNearest(const glm::vec3& p, const glm::vec3& halfExtents, NavPolyRef& ref,
                              glm::vec3& onMesh) const {
    dtPolyRef r = 0;
    glm::vec3 pt = p;
    // Detour reports success with reference 0 when the box holds no polygon, so both are tested;
    // on failure ref and onMesh keep their old values.
    if (dtStatusFailed(impl_->query->findNearestPoly(F(p), F(halfExtents), &impl_->filter, &r, F(pt))) || !r)
        return false;
    ref = r;
    onMesh = pt - glm::vec3(0.0f, heightBias_, 0.0f);
    return true;
}

bool NavMeshData::SamplePosition(const glm::vec3& p, float maxDistance, NavMeshHit& hit) const {
    hit = NavMeshHit{};
    if (!(maxDistance > 0.0f)) return false;
    NavPolyRef ref = 0;
    glm::vec3 on;
    if (!FindNearest(p, glm::vec3(maxDistance), ref, on)) return false;
    const float d = glm::distance(p, on);
    // The lookup searches a box, whose corners lie further out than maxDistance: with 2, a point
    // 1.5 away on both x and z is found, but its distance of 2.12 is refused here.
    if (d > maxDistance) return false;
    hit.position = on;
    hit.distance = d;
    hit.hit = true;
    return true;
}

NavMeshPathStatus NavMeshData::FindCorners(NavPolyRef startRef, const glm::vec3& from, NavPolyRef endRef,
                                           const glm::vec3& to, std::vector<glm::vec3>& corners) const {
    corners.clear();
    if (!startRef || !endRef) return NavMeshPathStatus::PathInvalid;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    const dtNavMeshQuery& q = *impl_->query;
    if (dtStatusFailed(
            q.findPath(startRef, endRef, F(from), F(to), &impl_->filter, polys, &count, kMaxPathPolys)) ||
        count == 0)
        return NavMeshPathStatus::PathInvalid;
    glm::vec3 end = to;
    NavMeshPathStatus status = NavMeshPathStatus::PathComplete;
    if (polys[count - 1] != endRef) {
        // The end is cut off: go to the point of the last reached polygon nearest to it.
        q.closestPointOnPoly(polys[count - 1], F(to), F(end), nullptr);
        status = NavMeshPathStatus::PathPartial;
    }
    float pts[kMaxCorners * 3];
    int n = 0;
    if (dtStatusFailed(
            q.findStraightPath(F(from), F(end), polys, count, pts, nullptr, nullptr, &n, kMaxCorners)) ||
        n == 0)
        return NavMeshPathStatus::PathInvalid;
    // A little room past this path: lists are reused for the next query, most paths are short.
    corners.reserve(static_cast<std::size_t>(std::max(n, 8)));
    for (int i = 0; i < n; ++i)
        corners.emplace_back(pts[i * 3], pts[i * 3 + 1] - heightBias_, pts[i * 3 + 2]);
    return status;
}

NavMeshPathStatus NavMeshData::FindCorners(const glm::vec3& from, const glm::vec3& to,
                                           const glm::vec3& searchExtents,
                                           std::vector<glm::vec3>& corners) const {
    NavPolyRef a = 0, b = 0;
    glm::vec3 pa, pb;
    if (!FindNearest(from, searchExtents, a, pa) || !FindNearest(to, searchExtents, b, pb)) {
        corners.clear();
        return NavMeshPathStatus::PathInvalid;
    }
    return FindCorners(a, pa, b, pb, corners);
}

// A partial path counts as success; callers that need the exact end have to check the path's
// status.
bool NavMeshData::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) const {
    path.status_ = FindCorners(from, to, defaultExtents, path.corners_);
    return path.status_ != NavMeshPathStatus::PathInvalid;
}

// False means either a start off the mesh or a ray that reached its end; in the first case hit
// keeps its zeroed values.
bool NavMeshData::Raycast(const glm::vec3& from, const glm::vec3& to, NavMeshHit& hit) const {
    hit = NavMeshHit{};
    NavPolyRef start = 0;
    glm::vec3 on;
    if (!FindNearest(from, defaultExtents, start, on)) return false;
    float t = FLT_MAX;
    glm::vec3 normal(0.0f);
    dtPolyRef visited[kMaxPathPolys];
    int nvisited = 0;
    if (dtStatusFailed(impl_->query->raycast(start, F(on), F(to), &impl_->filter, &t, F(normal), visited,
                                             &nvisited, kMaxPathPolys)))
        return false;
    // Detour leaves t at FLT_MAX when nothing stops the ray; below 1 it is the fraction travelled,
    // so 0.25 of an 8 m line stops 2 m along.
    if (t >= 1.0f) {
        // Reached the end: report where, on the surface.
        hit.position = glm::vec3(to.x, on.y, to.z);
        if (nvisited > 0) hit.position.y = SurfaceHeight(visited[nvisited - 1], hit.position);
        hit.distance = glm::distance(on, hit.position);
        return false;
    }
    hit.position = on + (to - on) * t;
    if (nvisited > 0) hit.position.y = SurfaceHeight(visited[nvisited - 1], hit.position);
    hit.normal = normal;
    hit.distance = glm::distance(on, hit.position);
    hit.hit = true;
    return true;
}

NavPolyRef NavMeshData::MoveAlongSurface(NavPolyRef start, const glm::vec3& from, const glm::vec3& to,
                                         glm::vec3& result) const {
    dtPolyRef visited[16];
    int n = 0;
    glm::vec3 r = from;
    if (dtStatusFailed(
            impl_->query->moveAlongSurface(start, F(from), F(to), &impl_->filter, F(r), visited, &n, 16)) ||
        n == 0)
        return 0;
    const dtPolyRef end = visited[n - 1];
    // Detour slides the point without fitting its height to the surface, so the height is read
    // from the polygon it ended on.
    r.y = SurfaceHeight(end, r);
    result = r;
    return end;
}

float NavMeshData::SurfaceHeight(NavPolyRef ref, const glm::vec3& p) const {
    float h = p.y;
    if (dtStatusFailed(impl_->query->getPolyHeight(ref, F(p), &h))) return p.y;
    return h - heightBias_;
}

bool NavMeshData::IsValid(NavPolyRef ref) const { return ref && impl_->mesh->isValidPolyRef(ref); }

}  // namespace engine
