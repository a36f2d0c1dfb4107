#include "engine/nav/NavMeshBuilder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshDataImpl.h"
#include "engine/nav/NavWalkable.h"

namespace engine {

namespace {

constexpr unsigned short kWalkFlag = 1;
constexpr int kQueryNodes = 4096;

template <class T, void (*Free)(T*)>
struct Owned {
    T* p;
    explicit Owned(T* q) : p(q) {}
    ~Owned() { Free(p); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// The outline of points seen from above (x, z), counter-clockwise; y is kept from the input.
std::vector<glm::vec3> ConvexHullXZ(std::vector<glm::vec3> pts) {
    std::sort(pts.begin(), pts.end(),
              [](const glm::vec3& a, const glm::vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    if (pts.size() < 3) return pts;
    auto cross = [](const glm::vec3& o, const glm::vec3& a, const glm::vec3& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    std::vector<glm::vec3> hull(pts.size() * 2);
    std::size_t k = 0;
    for (const auto& p : pts) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.0f) --k;
        hull[k++] = p;
    }
    for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    hull.resize(k - 1);
    return hull;
}

}  // namespace

NavGeometry NavMeshBuilder::GeometryOf(const NavWalkable& w) {
    NavGeometry g;
    g.walkable = w.walkable;
    w.AppendWorldTriangles(g.triangles);
    if (!w.walkable && w.useBox) {
        glm::vec3 c[8];
        w.WorldBoxCorners(c);
        g.footprint = ConvexHullXZ(std::vector<glm::vec3>(c, c + 8));
        g.footprintMinY = c[0].y;
        g.footprintMaxY = c[0].y;
        for (const auto& p : c) {
            g.footprintMinY = std::min(g.footprintMinY, p.y);
            g.footprintMaxY = std::max(g.footprintMaxY, p.y);
        }
    }
    return g;
}

std::shared_ptr<NavMeshData> NavMeshBuilder::Build(const std::vector<const NavWalkable*>& walkables,
                                                   const NavBuildSettings& settings, std::string* error) {
    std::vector<NavGeometry> input;
    input.reserve(walkables.size());
    for (const NavWalkable* w : walkables)
        if (w) input.push_back(GeometryOf(*w));
    return Build(input, settings, error);
}

std::shared_ptr<NavMeshData> NavMeshBuilder::Build(const Scene& scene, const NavBuildSettings& settings,
                                                   std::string* error) {
    std::vector<const NavWalkable*> found;
    for (GameObject* root : scene.GetRootGameObjects())
        for (NavWalkable* w : root->GetComponentsInChildren<NavWalkable>())
            if (w->enabled()) found.push_back(w);
    return Build(found, settings, error);
}

std::shared_ptr<NavMeshData> NavMeshBuilder::Build(const std::vector<NavGeometry>& input,
                                                   const NavBuildSettings& s, std::string* error) {
    // Flatten the input into Recast's arrays, walkable pieces first marked by slope.
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    glm::vec3 bmin(FLT_MAX), bmax(-FLT_MAX);
    bool anyWalkable = false;
    for (const NavGeometry& g : input) {
        const std::size_t n = g.triangles.size() / 3;
        for (std::size_t t = 0; t < n; ++t) {
            const glm::vec3 a = g.triangles[t * 3], b = g.triangles[t * 3 + 1], c = g.triangles[t * 3 + 2];
            const glm::vec3 normal = glm::cross(b - a, c - a);
            if (glm::dot(normal, normal) < 1e-12f) continue;  // degenerate
            const int base = static_cast<int>(verts.size() / 3);
            for (const glm::vec3* p : {&a, &b, &c}) {
                verts.insert(verts.end(), {p->x, p->y, p->z});
                bmin = glm::min(bmin, *p);
                bmax = glm::max(bmax, *p);
            }
            tris.insert(tris.end(), {base, base + 1, base + 2});
            unsigned char area = RC_NULL_AREA;
            if (g.walkable) {
                const glm::vec3 nn = glm::normalize(glm::cross(b - a, c - a));
                if (nn.y > std::cos(glm::radians(s.agentSlope))) area = RC_WALKABLE_AREA, anyWalkable = true;
            }
            areas.push_back(area);
        }
    }
    if (!anyWalkable) {
        Fail(error, "no walkable ground to build a navigation mesh from");
        return nullptr;
    }
    bmax.y += s.agentHeight;

    rcContext ctx(false);
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = cfg.minRegionArea * 8;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcVcopy(cfg.bmin, &bmin.x);
    rcVcopy(cfg.bmax, &bmax.x);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        Fail(error, "navigation mesh: out of memory for the height field");
        return nullptr;
    }
    if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(),
                              areas.data(), static_cast<int>(areas.size()), *solid, cfg.walkableClimb)) {
        Fail(error, "navigation mesh: could not rasterise the ground");
        return nullptr;
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        Fail(error, "navigation mesh: could not build the compact height field");
        return nullptr;
    }
    // Cut the ground out under solid blocks, then keep the agent's radius away from every edge.
    for (const NavGeometry& g : input) {
        if (g.walkable || g.footprint.size() < 3) continue;
        std::vector<float> outline;
        for (const auto& p : g.footprint) outline.insert(outline.end(), {p.x, p.y, p.z});
        rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(g.footprint.size()),
                             g.footprintMinY - s.agentClimb, g.footprintMaxY, RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        Fail(error, "navigation mesh: could not build regions");
        return nullptr;
    }
    Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        Fail(error, "navigation mesh: could not trace contours");
        return nullptr;
    }
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) {
        Fail(error, "navigation mesh: could not build polygons");
        return nullptr;
    }
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        Fail(error, "navigation mesh: could not build the height detail");
        return nullptr;
    }
    if (pmesh->npolys == 0) {
        Fail(error, "navigation mesh: the walkable ground is too small for the agent");
        return nullptr;
    }
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        Fail(error, "navigation mesh: too many vertices for one tile");
        return nullptr;
    }

    std::shared_ptr<NavMeshData> out(new NavMeshData());
    NavMeshData::Impl& impl = *out->impl_;
    impl.mesh = dtAllocNavMesh();
    if (!impl.mesh || dtStatusFailed(impl.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        Fail(error, "navigation mesh: Detour refused the mesh");
        return nullptr;
    }
    impl.query = dtAllocNavMeshQuery();
    if (!impl.query || dtStatusFailed(impl.query->init(impl.mesh, kQueryNodes))) {
        Fail(error, "navigation mesh: out of memory for queries");
        return nullptr;
    }
    impl.filter.setIncludeFlags(kWalkFlag);
    impl.filter.setExcludeFlags(0);
    out->polygonCount_ = pmesh->npolys;
    // The polygons' own extent (the grid's is the whole input).
    glm::vec3 lo(FLT_MAX), hi(-FLT_MAX);
    for (int i = 0; i < pmesh->nverts; ++i) {
        const unsigned short* v = &pmesh->verts[i * 3];
        const glm::vec3 p(pmesh->bmin[0] + v[0] * cfg.cs, pmesh->bmin[1] + v[1] * cfg.ch,
                          pmesh->bmin[2] + v[2] * cfg.cs);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    out->heightBias_ = cfg.ch;
    out->boundsMin_ = lo - glm::vec3(0.0f, cfg.ch, 0.0f);
    out->boundsMax_ = hi - glm::vec3(0.0f, cfg.ch, 0.0f);
    static unsigned builds = 0;
    out->version_ = ++builds;
    return out;
}

}  // namespace engine
