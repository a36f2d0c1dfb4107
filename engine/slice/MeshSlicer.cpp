/*
 * Cuts one or more meshes by a plane into a lower and an upper half and closes the cross section
 * of each with a cap. Vertices are brought into one common space and classed by signed distance,
 * then a SourceCutter per source shares its triangles out between two SideBuilders. The lower
 * side's edges in the plane are welded across sources, netted, chained into outlines and
 * triangulated once for both caps. At scene level an object's renderers are gathered, cut in the
 * object's own space and rebuilt as two new objects, optionally with colliders and bodies, before
 * the original is destroyed.
 */
#include "engine/slice/MeshSlicer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConvexHull.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slice/CapTriangulator.h"

namespace engine {
namespace {

// Lower is the side the plane's normal points away from. The values index SourceCutter's out_
// array and the two-step loops in Slice.
constexpr int kLower = 0, kUpper = 1;

// Positions closer than a tolerance become one point, so that faces which do not share
// vertices (a box's faces, a sphere's seam) still share their edges. A hash grid of cells much
// larger than the tolerance: a point looks only into the cells its tolerance box touches.
class Welder {
public:
    // Cells count from `origin` (a corner of the bounds), so cell numbers stay small.
    Welder(float tolerance, glm::vec3 origin) : tol_(tolerance), cell_(tolerance * 16.0f), origin_(origin) {}

    // Returns the id of an earlier point within the tolerance, or stores p as a new one. The first
    // point stored keeps its position and later ones only take its id. A cell is 16 tolerances
    // wide and the search box 2, so at most two cells per axis are visited: with tolerance 0.001
    // and cells of 0.016, a point at 0.0155 looks from 0.0145 to 0.0165, in cells 0 and 1.
    std::uint32_t Weld(const glm::vec3& p) {
        const glm::ivec3 lo = CellOf(p - glm::vec3(tol_)), hi = CellOf(p + glm::vec3(tol_));
        const float tol2 = tol_ * tol_;
        for (int x = lo.x; x <= hi.x; ++x)
            for (int y = lo.y; y <= hi.y; ++y)
                for (int z = lo.z; z <= hi.z; ++z) {
                    auto it = cells_.find(Key(glm::ivec3(x, y, z)));
                    if (it == cells_.end()) continue;
                    for (std::uint32_t id : it->second) {
                        const glm::vec3 d = points_[id] - p;
                        if (glm::dot(d, d) <= tol2) return id;
                    }
                }
        const auto id = static_cast<std::uint32_t>(points_.size());
        points_.push_back(p);
        // The point goes into its own cell only; the widened search above is what finds it from a
        // neighbouring cell.
        cells_[Key(CellOf(p))].push_back(id);
        return id;
    }

    const std::vector<glm::vec3>& points() const { return points_; }

private:
    glm::ivec3 CellOf(const glm::vec3& p) const { return glm::ivec3(glm::floor((p - origin_) / cell_)); }
    // Packs 21 bits per axis. Slice makes the tolerance a millionth of the bounds' diagonal, so an
    // axis has at most about 62,500 cells, far below the 2,097,152 that fit. The mask also turns
    // cell -1, reached by searching just below the origin, into a valid key. Should two cells ever
    // share a key, the distance test in Weld still decides.
    static std::uint64_t Key(const glm::ivec3& c) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.x) & 0x1FFFFF) << 42) |
               (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.y) & 0x1FFFFF) << 21) |
               (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.z) & 0x1FFFFF));
    }

    float tol_, cell_;
    glm::vec3 origin_;
    std::vector<glm::vec3> points_;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
};

// A source vertex carried into the common space, or a cut vertex interpolated between two of them.
struct Vertex {
    glm::vec3 p, n;
    glm::vec2 uv;
    Color c;
};

// One side's copy of one source: the triangles that lie on that side, with the vertices they use.
struct SideBuilder {
    std::shared_ptr<Mesh> mesh;
    std::vector<int> remap;          // source vertex (or new cut vertex) -> index here, -1 when unused
    std::vector<bool> onPlane;       // per vertex here: lies on the cutting plane
    std::vector<std::int32_t> weld;  // per vertex here: welded id, -1 until asked
};

bool LexLess(const glm::vec3& a, const glm::vec3& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
}

// Cuts one source's triangles into the two sides. Cut vertices are made once per source edge,
// and from the edge's ends taken in a fixed order of position, so two faces that meet along an
// edge without sharing vertices get the very same cut point.
class SourceCutter {
public:
    SourceCutter(const SliceSource& src, const std::vector<glm::vec3>& pos, const std::vector<float>& dist,
                 const std::vector<int>& side)
        : src_(src), pos_(pos), dist_(dist), side_(side) {
        const Mesh& m = *src.mesh;
        // An attribute counts only when it has one entry per vertex. Otherwise it is left out for
        // the whole source, which keeps the output arrays either empty or parallel to the
        // vertices.
        hasNormals_ = m.normals.size() == m.vertices.size();
        hasUv_ = m.uv.size() == m.vertices.size();
        hasColors_ = m.colors.size() == m.vertices.size();
        // The inverse transpose keeps normals perpendicular to their faces under uneven scale:
        // with x scaled by 2, the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalised in
        // Source.
        normalMatrix_ = glm::transpose(glm::inverse(glm::mat3(src.toSpace)));
        identity_ = src.toSpace == glm::mat4(1.0f);
        // A mirrored piece turns its triangles inside out in the common space; they are turned
        // back so every half faces outwards.
        mirrored_ = glm::determinant(glm::mat3(src.toSpace)) < 0.0f;
        for (int s = 0; s < 2; ++s) {
            out_[s].mesh = std::make_shared<Mesh>(m.name());
            out_[s].remap.assign(m.vertices.size(), -1);
        }
    }

    SideBuilder& side(int s) { return out_[s]; }
    // True once a triangle edge has been cut. Slice uses it to tell a real crossing from a plane
    // that passes between separate parts.
    bool splitAny() const { return !cuts_.empty(); }

    // The triangles this side got, each as three indices into the side's mesh.
    void Run() {
        const auto& tris = src_.mesh->triangles;
        // The bound t + 2 skips an incomplete triple at the end of the index list.
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            int v[3] = {static_cast<int>(tris[t]), static_cast<int>(tris[t + 1]),
                        static_cast<int>(tris[t + 2])};
            if (mirrored_) std::swap(v[1], v[2]);
            int s[3] = {side_[v[0]], side_[v[1]], side_[v[2]]};
            const bool anyUp = s[0] > 0 || s[1] > 0 || s[2] > 0;
            const bool anyDown = s[0] < 0 || s[1] < 0 || s[2] < 0;
            if (!anyUp && !anyDown) {
                // Lying in the plane: a face looking along the normal closes the solid below.
                const glm::vec3 n = glm::cross(pos_[v[1]] - pos_[v[0]], pos_[v[2]] - pos_[v[0]]);
                // A triangle without area has a zero cross product, so the comparison sends it to
                // the lower side.
                Emit(glm::dot(n, normal_) >= 0.0f ? kLower : kUpper, v[0], v[1], v[2]);
                continue;
            }
            // Corners on the plane do not count as either side, so a triangle that merely touches
            // the plane with a corner or an edge stays whole and needs no new vertices.
            if (!anyUp || !anyDown) {
                Emit(anyUp ? kUpper : kLower, v[0], v[1], v[2]);
                continue;
            }
            // The plane crosses the triangle: turn it so the odd corner comes first.
            int r = 0;
            // With corners both above and below, at most one can lie on the plane, so zeros is 0
            // or 1 from here on.
            const int zeros = (s[0] == 0) + (s[1] == 0) + (s[2] == 0);
            if (zeros == 1) {
                while (s[r] != 0) ++r;
            } else {
                // Finds the corner alone on its side. For sides {1, 1, -1} only i = 2 differs from
                // both others, so a, b, c become corners 2, 0, 1. Turning the corners in a cycle,
                // rather than swapping two, keeps the winding.
                for (int i = 0; i < 3; ++i)
                    if (s[i] != s[(i + 1) % 3] && s[i] != s[(i + 2) % 3]) r = i;
            }
            const int a = v[r], b = v[(r + 1) % 3], c = v[(r + 2) % 3];
            const int sa = s[r], sb = s[(r + 1) % 3], sc = s[(r + 2) % 3];
            if (zeros == 1) {
                // The plane runs through corner a and meets only the opposite edge, so one new
                // point splits the triangle in two.
                const int m = Cut(b, c);
                Emit(SideOf(sb), a, b, m);
                Emit(SideOf(sc), a, m, c);
            } else {
                // The lone corner keeps one triangle; the four-sided rest mab, b, c, mca is split
                // along the diagonal from mab to c. All three pieces keep the winding of the
                // source triangle.
                const int mab = Cut(a, b), mca = Cut(c, a);
                Emit(SideOf(sa), a, mab, mca);
                Emit(SideOf(sb), mab, b, c);
                Emit(SideOf(sb), mab, c, mca);
            }
        }
    }

    // Must be set to the plane's normal before Run, which needs it to place triangles lying in the
    // plane.
    glm::vec3 normal_{0, 1, 0};

private:
    // Expects a corner off the plane: 0 would fall to the lower side. Run passes it only nonzero
    // sides.
    static int SideOf(int s) { return s > 0 ? kUpper : kLower; }

    Vertex Source(int i) const {
        const Mesh& m = *src_.mesh;
        Vertex v;
        v.p = pos_[static_cast<std::size_t>(i)];
        v.n = hasNormals_ ? m.normals[static_cast<std::size_t>(i)] : glm::vec3(0.0f);
        if (hasNormals_ && !identity_) {
            const glm::vec3 n = normalMatrix_ * v.n;
            const float len = glm::length(n);
            // A zero normal stays zero instead of being divided by its length.
            v.n = len > 0.0f ? n / len : n;
        }
        v.uv = hasUv_ ? m.uv[static_cast<std::size_t>(i)] : glm::vec2(0.0f);
        v.c = hasColors_ ? m.colors[static_cast<std::size_t>(i)] : colors::white;
        return v;
    }

    // The cut point on edge (a, b), shared by every triangle that uses this edge.
    int Cut(int a, int b) {
        // The smaller index goes into the high half, so neighbouring triangles that walk the edge
        // as (3, 7) and (7, 3) find the same cut point.
        const std::uint64_t key =
            (static_cast<std::uint64_t>(std::min(a, b)) << 32) | static_cast<std::uint32_t>(std::max(a, b));
        auto [it, fresh] = cuts_.try_emplace(key, 0);
        if (!fresh) return it->second;
        // Indices differ between faces that do not share vertices, but positions do not. Ordering
        // by position makes the rounding of the interpolation come out the same for both.
        if (LexLess(pos_[static_cast<std::size_t>(b)], pos_[static_cast<std::size_t>(a)])) std::swap(a, b);
        const float da = dist_[static_cast<std::size_t>(a)], db = dist_[static_cast<std::size_t>(b)];
        // The ends lie on opposite sides, each beyond the on-plane tolerance, so the divisor
        // cannot be zero and t falls between 0 and 1. Distances 3 and -1 give 3 / 4 = 0.75, three
        // quarters of the way from a to b.
        const float t = da / (da - db);
        const Vertex va = Source(a), vb = Source(b);
        Vertex v;
        v.p = va.p + (vb.p - va.p) * t;
        v.n = va.n + (vb.n - va.n) * t;
        if (const float len = glm::length(v.n); len > 0.0f) v.n /= len;
        v.uv = va.uv + (vb.uv - va.uv) * t;
        v.c = va.c + (vb.c - va.c) * t;
        // Cut vertices are numbered on from the source's own. Both remap tables grow by one entry
        // with each, so Use can look up either kind of id in the same table.
        const int id = static_cast<int>(src_.mesh->vertices.size() + extra_.size());
        extra_.push_back(v);
        for (auto& o : out_) o.remap.push_back(-1);
        it->second = id;
        return id;
    }

    // Returns the index of a vertex in one side's mesh, copying it there on first use. Each side
    // thus holds only the vertices its triangles need, and a cut vertex is copied into both sides.
    int Use(int s, int id) {
        SideBuilder& o = out_[s];
        int& at = o.remap[static_cast<std::size_t>(id)];
        if (at >= 0) return at;
        const std::size_t n = src_.mesh->vertices.size();
        const bool fresh = static_cast<std::size_t>(id) >= n;
        const Vertex v = fresh ? extra_[static_cast<std::size_t>(id) - n] : Source(id);
        Mesh& m = *o.mesh;
        at = static_cast<int>(m.vertices.size());
        m.vertices.push_back(v.p);
        if (hasNormals_) m.normals.push_back(v.n);
        if (hasUv_) m.uv.push_back(v.uv);
        if (hasColors_) m.colors.push_back(v.c);
        // A cut vertex is on the plane by construction, whatever rounding did to its position; a
        // source vertex is when its side is 0.
        o.onPlane.push_back(fresh || side_[static_cast<std::size_t>(id)] == 0);
        o.weld.push_back(-1);
        return at;
    }

    void Emit(int s, int a, int b, int c) {
        const int ia = Use(s, a), ib = Use(s, b), ic = Use(s, c);
        auto& t = out_[s].mesh->triangles;
        t.insert(t.end(), {static_cast<std::uint32_t>(ia), static_cast<std::uint32_t>(ib),
                           static_cast<std::uint32_t>(ic)});
    }

    // These refer to the caller's data, which must outlive the cutter and stay unchanged while it
    // runs.
    const SliceSource& src_;
    const std::vector<glm::vec3>& pos_;
    const std::vector<float>& dist_;
    const std::vector<int>& side_;
    bool hasNormals_ = false, hasUv_ = false, hasColors_ = false, identity_ = true, mirrored_ = false;
    glm::mat3 normalMatrix_{1.0f};
    SideBuilder out_[2];
    std::vector<Vertex> extra_;
    std::unordered_map<std::uint64_t, int> cuts_;
};

// Chains directed edges into closed outlines; open chains (a mesh with holes of its own) are
// dropped.
std::vector<slicing::Outline> ChainOutlines(
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& edges) {
    // Lists the edges by their start point, so that a chain can be continued from the point it has
    // reached.
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> from;
    for (std::size_t e = 0; e < edges.size(); ++e) from[edges[e].first].push_back(e);
    std::vector<bool> used(edges.size(), false);
    std::vector<slicing::Outline> outlines;
    for (std::size_t e0 = 0; e0 < edges.size(); ++e0) {
        if (used[e0]) continue;
        used[e0] = true;
        slicing::Outline o;
        o.ids.push_back(edges[e0].first);
        std::uint32_t at = edges[e0].second;
        bool closed = false;
        // Each step marks one more edge as used, so the walk ends. Edges 1-2, 2-3 and 3-1 give the
        // outline 1, 2, 3: the start is not repeated at the end. A point where several outlines
        // touch offers several edges, and the first unused one is taken.
        while (true) {
            if (at == edges[e0].first) {
                closed = true;
                break;
            }
            o.ids.push_back(at);
            auto it = from.find(at);
            std::size_t next = edges.size();
            if (it != from.end())
                for (std::size_t c : it->second)
                    if (!used[c]) {
                        next = c;
                        break;
                    }
            if (next == edges.size()) break;
            used[next] = true;
            at = edges[next].second;
        }
        // Fewer than three points enclose no area.
        if (closed && o.ids.size() >= 3) outlines.push_back(std::move(o));
    }
    return outlines;
}

}  // namespace

// Returns the first cap piece's mesh, or null when the half has no cap. The hull keeps ownership,
// so the pointer is good only while the piece holds its mesh.
const Mesh* Hull::cap() const {
    for (const HullPiece& p : pieces)
        if (p.cap) return p.mesh.get();
    return nullptr;
}

// Joins the pieces into one new mesh; their materials and colours are not carried over.
std::shared_ptr<Mesh> Hull::Combined() const {
    auto m = std::make_shared<Mesh>("Hull");
    for (const HullPiece& p : pieces)
        if (p.mesh) m->Append(*p.mesh);
    return m;
}

// Gathers the vertices piece by piece without removing duplicates, so a point on the rim appears
// once for the surface and again for the cap.
std::vector<glm::vec3> Hull::Points() const {
    std::vector<glm::vec3> out;
    for (const HullPiece& p : pieces)
        if (p.mesh) out.insert(out.end(), p.mesh->vertices.begin(), p.mesh->vertices.end());
    return out;
}

int Hull::triangleCount() const {
    int n = 0;
    for (const HullPiece& p : pieces)
        if (p.mesh) n += p.mesh->triangleCount();
    return n;
}

std::optional<SlicedHull> Slice(const Mesh& mesh, const SlicePlane& plane) {
    const SliceSource src{&mesh, glm::mat4(1.0f), nullptr, colors::white};
    return Slice(std::span<const SliceSource>(&src, 1), plane);
}

std::optional<SlicedHull> Slice(std::span<const SliceSource> sources, const SlicePlane& plane) {
    const float normalLength = glm::length(plane.normal);
    // Written as a negated comparison so that a NaN length is refused too; zero and infinite
    // lengths have no usable direction either.
    if (!(normalLength > 0.0f) || !std::isfinite(normalLength)) return std::nullopt;
    const glm::vec3 n = plane.normal / normalLength;

    // Positions in the common space, and how big the whole thing is (for the tolerances).
    std::vector<std::vector<glm::vec3>> pos(sources.size());
    // The bounds start inside out. If no vertex is read, lo stays above hi, and the check after
    // the loop returns without a cut.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (std::size_t s = 0; s < sources.size(); ++s) {
        const Mesh* m = sources[s].mesh;
        if (!m) continue;
        const bool identity = sources[s].toSpace == glm::mat4(1.0f);
        pos[s].reserve(m->vertices.size());
        for (const glm::vec3& v : m->vertices) {
            // An identity pose skips the multiplication, so the positions stay exactly those of
            // the mesh.
            const glm::vec3 p = identity ? v : glm::vec3(sources[s].toSpace * glm::vec4(v, 1.0f));
            pos[s].push_back(p);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    if (lo.x > hi.x) return std::nullopt;
    // The floor keeps the tolerances above zero when all points coincide; the Welder divides by a
    // cell size derived from them.
    const float size = std::max(glm::length(hi - lo), 1e-6f);
    // A vertex this close to the plane counts as on it; cut points lie farther than this from
    // the ends of their edge, so no sliver collapses when positions are welded (much tighter).
    const float onPlane = size * 1e-5f;
    // For bounds 10 units across, a vertex within 0.0001 of the plane counts as on it, and points
    // within 0.00001 of each other become one.
    const float weldTolerance = size * 1e-6f;

    std::vector<std::vector<float>> dist(sources.size());
    std::vector<std::vector<int>> side(sources.size());
    bool above = false, below = false;
    for (std::size_t s = 0; s < sources.size(); ++s) {
        const Mesh* m = sources[s].mesh;
        if (!m) continue;
        dist[s].resize(pos[s].size());
        side[s].resize(pos[s].size());
        for (std::size_t i = 0; i < pos[s].size(); ++i) {
            // The normal has unit length, so this is the signed distance in units of the common
            // space, positive on the upper side.
            const float d = glm::dot(pos[s][i] - plane.point, n);
            dist[s][i] = d;
            side[s][i] = d > onPlane ? 1 : (d < -onPlane ? -1 : 0);
        }
        // Only vertices that triangles use decide whether anything lies above or below; stray ones
        // do not count. The range check has to come before the cutting, because SourceCutter
        // indexes positions and sides by these corners without checking.
        for (std::uint32_t i : m->triangles) {
            if (i >= pos[s].size()) {
                Log::Warning("[Slice] Mesh \"" + m->name() + "\" has a triangle corner past its " +
                             std::to_string(pos[s].size()) + " vertices: not cut");
                return std::nullopt;
            }
            above = above || side[s][i] > 0;
            below = below || side[s][i] < 0;
        }
    }
    // The plane misses the shape or only touches it, so there is nothing to separate.
    if (!above || !below) return std::nullopt;

    SlicedHull hull;
    // One welder serves all sources, so an outline can run from one source's surface into
    // another's.
    Welder welder(weldTolerance, lo);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;  // boundary candidates of the lower side
    // An edge inside a flat area is walked once in each direction by its two triangles and cancels
    // out: 4 to 9 adds 1, 9 to 4 subtracts 1. A lone 9 to 4 leaves -1 and comes out below as the
    // edge (9, 4), with its direction kept.
    std::unordered_map<std::uint64_t, int> net;  // (min, max) -> count of min->max minus max->min
    bool split = false;
    for (std::size_t s = 0; s < sources.size(); ++s) {
        if (!sources[s].mesh) continue;
        SourceCutter cutter(sources[s], pos[s], dist[s], side[s]);
        cutter.normal_ = n;
        cutter.Run();
        split = split || cutter.splitAny();
        // The lower side's edges in the plane: where the surface stops, the outlines run.
        SideBuilder& low = cutter.side(kLower);
        const auto& tris = low.mesh->triangles;
        // Welds on first request and remembers the id. Only vertices on the plane get this far, so
        // the welder holds the points of the cross section and nothing else.
        auto weldOf = [&](std::uint32_t v) {
            if (low.weld[v] < 0) low.weld[v] = static_cast<std::int32_t>(welder.Weld(low.mesh->vertices[v]));
            return static_cast<std::uint32_t>(low.weld[v]);
        };
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t a = tris[t + static_cast<std::size_t>(k)],
                                    b = tris[t + static_cast<std::size_t>((k + 1) % 3)];
                if (!low.onPlane[a] || !low.onPlane[b]) continue;
                const std::uint32_t wa = weldOf(a), wb = weldOf(b);
                // Both ends became one point, so the edge has no length and would only disturb the
                // chaining.
                if (wa == wb) continue;
                const std::uint64_t key =
                    (static_cast<std::uint64_t>(std::min(wa, wb)) << 32) | std::max(wa, wb);
                net[key] += wa < wb ? 1 : -1;
            }
        }
        for (int sd = 0; sd < 2; ++sd) {
            SideBuilder& b = cutter.side(sd);
            // A source lying wholly on one side adds no piece to the other half.
            if (b.mesh->triangles.empty()) continue;
            b.mesh->MarkChanged();
            (sd == kLower ? hull.lower : hull.upper)
                .pieces.push_back(HullPiece{b.mesh, sources[s].material, sources[s].color, false});
        }
    }
    for (const auto& [key, count] : net) {
        const auto a = static_cast<std::uint32_t>(key >> 32),
                   b = static_cast<std::uint32_t>(key & 0xFFFFFFFFu);
        // Where surfaces meet and an edge counts 2, it is added twice, so two outlines can each
        // use it.
        for (int i = 0; i < std::abs(count); ++i) edges.emplace_back(count > 0 ? a : b, count > 0 ? b : a);
    }
    // Map order is not fixed; sorting keeps the cut the same from run to run.
    std::sort(edges.begin(), edges.end());

    std::vector<slicing::Outline> outlines = ChainOutlines(edges);
    // Vertices on both sides but no face crossed: the plane runs between separate parts.
    if (outlines.empty() && !split) return std::nullopt;
    // Faces were cut but no outline closed, as with an open sheet; the halves are returned without
    // caps.
    if (outlines.empty()) return hull;
    // The lower cap runs against the surface's outline edges and faces along the normal.
    for (auto& o : outlines) std::reverse(o.ids.begin(), o.ids.end());

    // Takes an axis that is not nearly parallel to the normal, since the cross product would
    // otherwise shrink towards zero. For n = (0, 1, 0) the helper is the x axis, which gives u =
    // (0, 0, 1) and v = (1, 0, 0).
    const glm::vec3 helper = std::abs(n.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 u = glm::normalize(glm::cross(helper, n));
    const glm::vec3 v = glm::cross(n, u);  // u x v = n: counter-clockwise seen from the normal
    const std::vector<glm::vec3>& welded = welder.points();
    // Shares its indices with welded, so the outlines' point ids work for both the flat and the
    // spatial positions.
    std::vector<glm::dvec2> flat(welded.size());
    glm::dvec2 flo(std::numeric_limits<double>::max()), fhi(-std::numeric_limits<double>::max());
    for (std::size_t i = 0; i < welded.size(); ++i) {
        const glm::vec3 d = welded[i] - plane.point;
        flat[i] = glm::dvec2(glm::dot(d, u), glm::dot(d, v));
        flo = glm::min(flo, flat[i]);
        fhi = glm::max(fhi, flat[i]);
    }
    const slicing::CapTriangles cap = slicing::TriangulateOutlines(flat, outlines);
    // Counts only the outlines that made it into the cap; those the triangulator dropped are left
    // out.
    hull.outlines = cap.solids + cap.holes;
    hull.holes = cap.holes;
    if (cap.triangles.empty()) return hull;

    // The cap's uvs span its outlines' bounds once.
    const glm::dvec2 extent = glm::max(fhi - flo, glm::dvec2(1e-12));
    for (int sd = 0; sd < 2; ++sd) {
        auto m = std::make_shared<Mesh>("Cross Section");
        std::unordered_map<std::uint32_t, std::uint32_t> local;
        const glm::vec3 facing = sd == kLower ? n : -n;
        auto at = [&](std::uint32_t w) {
            // The candidate index is the current vertex count. It is stored only if the point is
            // new, and the vertex is then appended at exactly that index.
            auto [it, fresh] = local.try_emplace(w, static_cast<std::uint32_t>(m->vertices.size()));
            if (fresh) {
                m->vertices.push_back(welded[w]);
                m->normals.push_back(facing);
                const glm::dvec2 t = (flat[w] - flo) / extent;
                // The upper cap is seen from the opposite direction, so its horizontal coordinate
                // is mirrored: 0.25 on the lower cap is 0.75 on the upper one.
                m->uv.emplace_back(static_cast<float>(sd == kLower ? t.x : 1.0 - t.x),
                                   static_cast<float>(t.y));
            }
            return it->second;
        };
        for (std::size_t t = 0; t + 2 < cap.triangles.size(); t += 3) {
            const std::uint32_t a = at(cap.triangles[t]), b = at(cap.triangles[t + 1]),
                                c = at(cap.triangles[t + 2]);
            // The triangulator's winding faces along the normal, as the lower cap needs. The upper
            // cap swaps two corners to face the other way.
            if (sd == kLower)
                m->triangles.insert(m->triangles.end(), {a, b, c});
            else
                m->triangles.insert(m->triangles.end(), {a, c, b});
        }
        m->MarkChanged();
        (sd == kLower ? hull.lower : hull.upper).pieces.push_back(HullPiece{m, nullptr, colors::white, true});
    }
    return hull;
}

// ---------------------------------------------------------------------------------------------
// Scene level

namespace {

// The object's own renderer, then direct children that only draw (no collider of their own:
// those are objects to cut on their own), each with its pose relative to the object.
std::vector<SliceSource> LookOf(const GameObject& object) {
    std::vector<SliceSource> out;
    auto add = [&](const MeshRenderer* r, const glm::mat4& toSpace) {
        if (!r || !r->enabled() || !r->mesh() || r->mesh()->triangleCount() == 0) return;
        // The source holds a bare mesh pointer, so the renderer must keep its mesh until the cut
        // is done.
        out.push_back(SliceSource{r->mesh().get(), toSpace, r->sharedMaterial(), r->color});
    };
    add(object.GetComponent<MeshRenderer>(), glm::mat4(1.0f));
    const glm::mat4 toLocal = object.transform()->worldToLocalMatrix();
    for (Transform* child : object.transform()->children()) {
        const GameObject* g = child->gameObject();
        if (!g->activeSelf() || g->GetComponent<Collider>()) continue;
        // Goes from the child's space to the world and then into the object's space, which is the
        // common space of the cut.
        add(g->GetComponent<MeshRenderer>(), toLocal * child->localToWorldMatrix());
    }
    return out;
}

GameObject* CreateHalf(const Hull& hull, const GameObject& original,
                       const std::shared_ptr<Material>& crossSection, const char* suffix) {
    GameObject* half = GameObject::Create(original.name() + suffix, original.scene());
    half->tag(original.tag());
    half->layer(original.layer());
    Transform* t = half->transform();
    t->position(original.transform()->position());
    t->rotation(original.transform()->rotation());
    // The half is given no parent here, so the original's world scale becomes its local scale.
    t->localScale(original.transform()->lossyScale());

    // Pieces drawn alike are merged, so a half cut again and again keeps a few renderers.
    struct Group {
        std::shared_ptr<Material> material;
        Color color;
        std::shared_ptr<Mesh> mesh;
        bool own = false;  // a merged copy, not the hull's piece itself
    };
    std::vector<Group> groups;
    for (const HullPiece& p : hull.pieces) {
        if (!p.mesh) continue;
        // A cross section material passed in takes precedence on caps; without one the cap keeps
        // the material stored in its piece.
        std::shared_ptr<Material> material = p.cap && crossSection ? crossSection : p.material;
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const Group& x) { return x.material == material && x.color == p.color; });
        if (g == groups.end()) {
            groups.push_back(Group{material, p.color, p.mesh, false});
        } else {
            // The group still shares the hull's mesh at this point. Appending to it directly would
            // alter the hull and whatever else uses that piece, so the first merge makes a copy
            // and later ones extend it.
            if (!g->own) {
                auto copy = std::make_shared<Mesh>(g->mesh->name());
                copy->Append(*g->mesh);
                g->mesh = copy;
                g->own = true;
            }
            g->mesh->Append(*p.mesh);
        }
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        GameObject* holder = half;
        // The first group is drawn by the half itself, each further one by a child object of its
        // own.
        if (i > 0) {
            holder = GameObject::Create(groups[i].material ? groups[i].material->name() : "Piece",
                                        original.scene());
            holder->layer(original.layer());
            holder->transform()->SetParent(half->transform(), false);
        }
        auto& r = holder->Add<MeshRenderer>(groups[i].mesh, groups[i].material);
        r.color = groups[i].color;
    }
    return half;
}

}  // namespace

GameObject* SlicedHull::CreateLowerHull(const GameObject& original,
                                        std::shared_ptr<Material> crossSection) const {
    return CreateHalf(lower, original, crossSection, " lower");
}

GameObject* SlicedHull::CreateUpperHull(const GameObject& original,
                                        std::shared_ptr<Material> crossSection) const {
    return CreateHalf(upper, original, crossSection, " upper");
}

// Uses the same gathering as the object-level Slice, which gives up at once when this is false.
bool HasSliceableMesh(const GameObject& object) { return !LookOf(object).empty(); }

std::optional<SlicedHull> Slice(const GameObject& object, const glm::vec3& worldPoint,
                                const glm::vec3& worldNormal, std::shared_ptr<Material> crossSection) {
    const std::vector<SliceSource> look = LookOf(object);
    if (look.empty()) return std::nullopt;
    // The plane in the object's space: points by the inverse, normals by the transpose.
    const glm::mat4 toWorld = object.transform()->localToWorldMatrix();
    // The transpose follows from dot(N, M x) = dot(transpose(M) N, x). With x scaled by 2, the
    // world normal (1, 1, 0) becomes (2, 1, 0) locally; its length does not matter, since the
    // mesh-level Slice normalises it.
    const SlicePlane local{glm::vec3(glm::inverse(toWorld) * glm::vec4(worldPoint, 1.0f)),
                           glm::transpose(glm::mat3(toWorld)) * worldNormal};
    std::optional<SlicedHull> hull = Slice(std::span<const SliceSource>(look), local);
    if (!hull) return hull;
    // Caps leave the mesh-level Slice without a material, so it is filled in here and the halves
    // can be built without passing it again.
    for (Hull* h : {&hull->lower, &hull->upper})
        for (HullPiece& p : h->pieces)
            if (p.cap) p.material = crossSection;
    return hull;
}

void AddHullBody(GameObject& half, int maxHullPoints) {
    std::vector<glm::vec3> points;
    const glm::mat4 toLocal = half.transform()->worldToLocalMatrix();
    // Children are included because CreateHalf puts every group after the first on a child. All
    // points are brought into the half's own space, where the single collider sits.
    for (MeshRenderer* r : half.GetComponentsInChildren<MeshRenderer>()) {
        if (!r->mesh()) continue;
        const bool own = r->gameObject() == &half;
        const glm::mat4 m = own ? glm::mat4(1.0f) : toLocal * r->transform()->localToWorldMatrix();
        for (const glm::vec3& v : r->mesh()->vertices)
            points.push_back(own ? v : glm::vec3(m * glm::vec4(v, 1.0f)));
    }
    auto& collider = half.Add<MeshCollider>();
    collider.SetVertices(SimplifyConvexHull(points, maxHullPoints));
    auto& body = half.Add<Rigidbody>();
    body.interpolation = RigidbodyInterpolation::Interpolate;
}

std::optional<SlicedHalves> SliceIntoHalves(GameObject& object, const glm::vec3& worldPoint,
                                            const glm::vec3& worldNormal,
                                            std::shared_ptr<Material> crossSection, bool withBodies) {
    std::optional<SlicedHull> hull = Slice(object, worldPoint, worldNormal, crossSection);
    // Nothing has been created or destroyed yet, so a failed cut leaves the object as it was.
    if (!hull) return std::nullopt;
    SlicedHalves halves{hull->CreateLowerHull(object), hull->CreateUpperHull(object)};
    if (withBodies) {
        AddHullBody(*halves.lower);
        AddHullBody(*halves.upper);
    }
    // Comes last because building the halves reads the original's name, tag, layer, scene and
    // transform.
    Destroy(&object);
    return halves;
}

}  // namespace engine
