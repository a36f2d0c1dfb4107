/*
 * Makes navigation meshes from ground triangles with Recast and wraps them as Detour tiles ready
 * for queries. The Build overloads reduce their input to NavGeometry lists and meet in BuildKept,
 * which tries the tiles kept in memory, then the scene's baked file, then BuildFresh. A hash of
 * geometry and settings decides whether a kept or baked tile fits. Whatever the source,
 * NavMeshDataAccess::Make turns the tile into a NavMeshData of its own. The kept tiles are shared
 * by all callers and guarded by `keptLock`.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include "engine/content/Resources.h"
#include "engine/core/FileIO.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshDataImpl.h"
#include "engine/nav/NavWalkable.h"

namespace engine {

namespace {

// The one polygon flag in use: BuildFresh sets it on walkable polygons, and the filter set up in
// Make lets only those through.
constexpr unsigned short kWalkFlag = 1;
constexpr int kQueryNodes = 4096;

// Frees a Recast object on every way out of BuildFresh, its many early returns included. Copying
// is off because two owners would free the same pointer twice.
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

// A mesh as Detour's tile plus what NavMeshData keeps beside it: enough to make it again.
struct Tile {
    std::uint64_t hash = 0;
    std::vector<std::uint8_t> bytes;
    int polygonCount = 0;
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    float heightBias = 0.0f;
};

// The last few meshes built or read, by input hash: loading a stage again costs nothing.
constexpr std::size_t kKeptMeshes = 8;
std::mutex keptLock;
std::deque<Tile> kept;
int freshBuildCount = 0;

// Newest first, one entry per hash. A ninth mesh pushes out the one stored longest ago; FindKept
// does not move what it finds, so use alone does not keep a tile.
void Keep(const Tile& t) {
    std::lock_guard<std::mutex> lock(keptLock);
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->hash == t.hash) {
            kept.erase(it);
            break;
        }
    kept.push_front(t);
    if (kept.size() > kKeptMeshes) kept.pop_back();
}

bool FindKept(std::uint64_t hash, Tile& out) {
    std::lock_guard<std::mutex> lock(keptLock);
    for (const Tile& t : kept)
        if (t.hash == hash) {
            out = t;
            return true;
        }
    return false;
}

unsigned NextVersion() {
    // Counts from 1, which leaves 0 for an agent that has not been placed on a mesh yet.
    static std::atomic<unsigned> builds{0};
    return ++builds;
}

// The baked file: a fixed header, then the tile.
constexpr char kBakeMagic[8] = {'N', 'A', 'V', 'M', 'E', 'S', 'H', '1'};
// Copied to and from the file as raw memory, so the order, size and padding of the fields are the
// format. Changing them calls for a new kBakeMagic, or older files would be read with shifted
// fields.
struct BakeHeader {
    char magic[8];
    std::uint64_t hash;
    std::int32_t polygonCount;
    float boundsMin[3];
    float boundsMax[3];
    float heightBias;
    std::uint32_t tileSize;
};

class Hasher {
public:
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;  // FNV-1a
    }
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof(v));
    }
    void Points(const std::vector<glm::vec3>& pts) {
        // The count goes first so that a point cannot move from the end of one list to the start
        // of the next and leave the same bytes.
        Value(static_cast<std::uint64_t>(pts.size()));
        if (!pts.empty()) Bytes(pts.data(), pts.size() * sizeof(glm::vec3));
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 14695981039346656037ull;
};

// The outline of points seen from above (x, z), counter-clockwise; y is kept from the input.
std::vector<glm::vec3> ConvexHullXZ(std::vector<glm::vec3> pts) {
    // Monotone chain: with the points sorted by x, then z, the first pass builds the lower side
    // from left to right and the second the upper side on the way back.
    std::sort(pts.begin(), pts.end(),
              [](const glm::vec3& a, const glm::vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    if (pts.size() < 3) return pts;
    auto cross = [](const glm::vec3& o, const glm::vec3& a, const glm::vec3& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    std::vector<glm::vec3> hull(pts.size() * 2);
    std::size_t k = 0;
    // A turn that is not strictly left drops the middle point, which also removes duplicates and
    // points along a straight edge. The eight corners of an upright box thus leave four.
    for (const auto& p : pts) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.0f) --k;
        hull[k++] = p;
    }
    // `t` keeps this pass from popping the lower side. It starts at the last point but one, as the
    // last is already in the hull.
    for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    // The second pass ends on the first point again; that repeat is cut off.
    hull.resize(k - 1);
    return hull;
}

}  // namespace

// A NavMeshData over a copy of `tile` (Detour frees the copy with the mesh).
struct NavMeshDataAccess {
    static std::shared_ptr<NavMeshData> Make(const Tile& tile, bool fromBake, std::string* error);
};

namespace {
// The mesh for `input`: kept from before, read from the scene's baked file, else built.
std::shared_ptr<NavMeshData> BuildKept(const std::vector<NavGeometry>& input, const NavBuildSettings& s,
                                       std::string* error, const std::string& sceneName);
}  // namespace

NavGeometry NavMeshBuilder::GeometryOf(const NavWalkable& w) {
    NavGeometry g;
    g.walkable = w.walkable;
    w.AppendWorldTriangles(g.triangles);
    // Only solid boxes get a footprint, which BuildFresh uses to cut the ground out under them.
    // Other blockers count through their triangles alone.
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
    const Scene* scene = nullptr;
    bool oneScene = true;
    for (const NavWalkable* w : walkables) {
        if (!w) continue;
        input.push_back(GeometryOf(*w));
        const Scene* s = w->gameObject() ? w->gameObject()->scene() : nullptr;
        if (!scene) scene = s;
        // A baked file belongs to one scene, so the name is passed on only if every piece sits in
        // that same scene. A piece without a scene, or from a second one, leaves the name empty
        // and no file is looked for.
        oneScene = oneScene && s && s == scene;
    }
    return BuildKept(input, settings, error, oneScene && scene ? scene->name() : std::string());
}

std::shared_ptr<NavMeshData> NavMeshBuilder::Build(const Scene& scene, const NavBuildSettings& settings,
                                                   std::string* error) {
    std::vector<const NavWalkable*> found;
    for (GameObject* root : scene.GetRootGameObjects())
        for (NavWalkable* w : root->GetComponentsInChildren<NavWalkable>())
            if (w->enabled()) found.push_back(w);
    return Build(found, settings, error);
}

// Everything BuildFresh reads must go in here: a setting left out would let a stale kept or baked
// tile pass as a match. The order of `input` counts too, so the same pieces listed differently
// give another hash.
std::uint64_t NavMeshBuilder::InputHash(const std::vector<NavGeometry>& input, const NavBuildSettings& s) {
    Hasher h;
    h.Value(std::uint32_t{1});  // the builder's own recipe below; bump when it changes
    for (float v : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight,
                    s.minRegionArea, s.maxEdgeLength, s.maxSimplificationError})
        h.Value(v);
    h.Value(static_cast<std::uint64_t>(input.size()));
    for (const NavGeometry& g : input) {
        h.Value(static_cast<std::uint8_t>(g.walkable));
        h.Points(g.triangles);
        h.Points(g.footprint);
        h.Value(g.footprintMinY);
        h.Value(g.footprintMaxY);
    }
    return h.value();
}

namespace {

std::shared_ptr<NavMeshData> BuildKept(const std::vector<NavGeometry>& input, const NavBuildSettings& s,
                                       std::string* error, const std::string& sceneName) {
    if (!NavMeshBuilder::useStoredMeshes) return NavMeshBuilder::BuildFresh(input, s, error);
    const std::uint64_t hash = NavMeshBuilder::InputHash(input, s);
    Tile tile;
    if (FindKept(hash, tile)) return NavMeshDataAccess::Make(tile, false, error);
    if (!sceneName.empty()) {
        const std::string rel = NavMeshBuilder::BakedPath(sceneName);
        const std::filesystem::path file = Resources::Root() / rel;
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) {
            // A separate text, so that a rejected file does not leave its reason in the caller's
            // `error` when the build then succeeds.
            std::string why;
            auto text = ReadWholeFile(file, &why);
            std::shared_ptr<NavMeshData> baked;
            if (text) {
                const std::vector<std::uint8_t> bytes(text->begin(), text->end());
                baked = NavMeshBuilder::FromBaked(bytes, hash, &why);
            }
            if (baked) return baked;
            // Not an error: the ground is still there to build from, as it always was.
            Log::Info("[NavMesh] " + Resources::DisplayPath(rel) + " is not used (" +
                      (why.empty() ? "it cannot be read" : why) + "): the mesh is built from the ground");
        }
    }
    return NavMeshBuilder::BuildFresh(input, s, error);
}

}  // namespace

std::shared_ptr<NavMeshData> NavMeshBuilder::Build(const std::vector<NavGeometry>& input,
                                                   const NavBuildSettings& s, std::string* error) {
    return BuildKept(input, s, error, {});
}

int NavMeshBuilder::freshBuilds() { return freshBuildCount; }

void NavMeshBuilder::ForgetKept() {
    std::lock_guard<std::mutex> lock(keptLock);
    kept.clear();
}

std::vector<std::uint8_t> NavMeshBuilder::Bake(const NavMeshData& mesh) {
    BakeHeader h{};
    std::memcpy(h.magic, kBakeMagic, sizeof(h.magic));
    h.hash = mesh.inputHash_;
    h.polygonCount = mesh.polygonCount_;
    for (int i = 0; i < 3; ++i) {
        h.boundsMin[i] = mesh.boundsMin_[i];
        h.boundsMax[i] = mesh.boundsMax_[i];
    }
    h.heightBias = mesh.heightBias_;
    h.tileSize = static_cast<std::uint32_t>(mesh.tile_.size());
    std::vector<std::uint8_t> out(sizeof(h) + mesh.tile_.size());
    std::memcpy(out.data(), &h, sizeof(h));
    if (!mesh.tile_.empty()) std::memcpy(out.data() + sizeof(h), mesh.tile_.data(), mesh.tile_.size());
    return out;
}

std::shared_ptr<NavMeshData> NavMeshBuilder::FromBaked(const std::vector<std::uint8_t>& bytes,
                                                       std::uint64_t expectedHash, std::string* error) {
    BakeHeader h{};
    // Checked before the copy and before the subtraction further down, which would wrap round for
    // a shorter file.
    if (bytes.size() < sizeof(h)) {
        Fail(error, "too short for a baked navigation mesh");
        return nullptr;
    }
    std::memcpy(&h, bytes.data(), sizeof(h));
    if (std::memcmp(h.magic, kBakeMagic, sizeof(h.magic)) != 0) {
        Fail(error, "not a baked navigation mesh");
        return nullptr;
    }
    if (h.hash != expectedHash) {
        Fail(error, "baked from other ground or settings");
        return nullptr;
    }
    // tileSize must account for every byte after the header, so a truncated file and one with
    // extra bytes are both refused.
    if (h.tileSize != bytes.size() - sizeof(h) || h.tileSize == 0 || h.polygonCount <= 0) {
        Fail(error, "its mesh is cut short or empty");
        return nullptr;
    }
    Tile t;
    t.hash = h.hash;
    t.bytes.assign(bytes.begin() + sizeof(h), bytes.end());
    t.polygonCount = h.polygonCount;
    t.boundsMin = glm::vec3(h.boundsMin[0], h.boundsMin[1], h.boundsMin[2]);
    t.boundsMax = glm::vec3(h.boundsMax[0], h.boundsMax[1], h.boundsMax[2]);
    t.heightBias = h.heightBias;
    auto mesh = NavMeshDataAccess::Make(t, true, error);
    if (mesh) Keep(t);
    return mesh;
}

std::shared_ptr<NavMeshData> NavMeshDataAccess::Make(const Tile& tile, bool fromBake, std::string* error) {
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.bytes.size()), DT_ALLOC_PERM));
    if (!data) {
        Fail(error, "navigation mesh: out of memory for the tile");
        return nullptr;
    }
    std::memcpy(data, tile.bytes.data(), tile.bytes.size());
    std::shared_ptr<NavMeshData> out(new NavMeshData());
    NavMeshData::Impl& impl = *out->impl_;
    impl.mesh = dtAllocNavMesh();
    if (!impl.mesh ||
        dtStatusFailed(impl.mesh->init(data, static_cast<int>(tile.bytes.size()), DT_TILE_FREE_DATA))) {
        // Detour takes the bytes over only when init succeeds; until then they are ours to free.
        // At the later failure return they already belong to the mesh.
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
    out->polygonCount_ = tile.polygonCount;
    out->boundsMin_ = tile.boundsMin;
    out->boundsMax_ = tile.boundsMax;
    out->heightBias_ = tile.heightBias;
    out->inputHash_ = tile.hash;
    out->fromBake_ = fromBake;
    // Detour writes its links into the copy it was given, so the untouched bytes are stored for
    // Bake.
    out->tile_ = tile.bytes;
    out->version_ = NextVersion();
    return out;
}

std::shared_ptr<NavMeshData> NavMeshBuilder::BuildFresh(const std::vector<NavGeometry>& input,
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
            // The cross product's length is twice the area, so this drops slivers below about
            // 0.0000005 square units, whose direction would be mostly rounding error.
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
                // Compares the upward part of the unit normal: at a 45 degree limit it must exceed
                // about 0.707. Walls and faces wound downwards stay RC_NULL_AREA, as do all faces
                // of blockers, which are still rasterised and take up space.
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
    // Recast wants cells here, and the rounding goes against the agent: with cells of 0.25, a
    // height of 1.9 (7.6) becomes 8, a climb of 0.4 (1.6) becomes 1 and a radius of 0.4 (1.6)
    // becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    // An area in cells: 2 square units with cells of 0.25 is 2 / 0.0625 = 32. Regions smaller than
    // 8 times that (256) are merged into neighbours where possible.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = cfg.minRegionArea * 8;
    // Detour's own limit per polygon; dtCreateNavMeshData refuses more.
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
    // This filter goes first because it can make low blocked spans, such as kerbs, walkable again;
    // the two after it then remove ledges and places without headroom, also among those.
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
        // Rasterising gives a block's faces but not its inside, so floor within a tall box would
        // remain as an island. The cut starts agentClimb below the block to catch ground it hovers
        // slightly above: a bottom at 0.3 and a climb of 0.4 start it at -0.1, which takes in
        // ground at 0.
        if (g.walkable || g.footprint.size() < 3) continue;
        std::vector<float> outline;
        for (const auto& p : g.footprint) outline.insert(outline.end(), {p.x, p.y, p.z});
        rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(g.footprint.size()),
                             g.footprintMinY - s.agentClimb, g.footprintMaxY, RC_NULL_AREA, *chf);
    }
    // Erosion has to come after the cuts, so that it measures from the blocks' edges too. The
    // regions need the distance field built just before them; the border size is 0 because the
    // whole mesh is a single tile with no neighbours.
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
    // Tested here because dtCreateNavMeshData also fails on an empty mesh, and its message below
    // would then blame the vertex count.
    if (pmesh->npolys == 0) {
        Fail(error, "navigation mesh: the walkable ground is too small for the agent");
        return nullptr;
    }
    // Recast leaves the flags at 0, and with 0 the query filter would refuse every polygon.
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
    // These three are in world units, unlike the cell counts in `cfg`.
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

    Tile tile;
    tile.hash = InputHash(input, s);
    tile.bytes.assign(data, data + dataSize);
    dtFree(data);
    tile.polygonCount = pmesh->npolys;
    // The polygons' own extent (the grid's is the whole input).
    glm::vec3 lo(FLT_MAX), hi(-FLT_MAX);
    for (int i = 0; i < pmesh->nverts; ++i) {
        // Vertices are stored in cells from the grid's corner: 8 cells of 0.25 from -10 is -8.
        const unsigned short* v = &pmesh->verts[i * 3];
        const glm::vec3 p(pmesh->bmin[0] + v[0] * cfg.cs, pmesh->bmin[1] + v[1] * cfg.ch,
                          pmesh->bmin[2] + v[2] * cfg.cs);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Recast rounds surfaces up to whole cells: flat ground at 0 with cells 0.2 high comes out at
    // 0.2. The bounds are taken down by that one cell, and the same amount is stored with the
    // tile.
    tile.heightBias = cfg.ch;
    tile.boundsMin = lo - glm::vec3(0.0f, cfg.ch, 0.0f);
    tile.boundsMax = hi - glm::vec3(0.0f, cfg.ch, 0.0f);
    auto out = NavMeshDataAccess::Make(tile, false, error);
    if (!out) return nullptr;
    // Reached only once Make has succeeded, so failed builds are neither counted nor kept.
    ++freshBuildCount;
    Keep(tile);
    return out;
}

}  // namespace engine
