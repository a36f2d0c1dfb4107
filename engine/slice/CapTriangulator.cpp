#include "engine/slice/CapTriangulator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::slicing {
namespace {

// (a - o) x (b - o): positive when o -> a -> b turns counter-clockwise.
double Cross(const glm::dvec2& o, const glm::dvec2& a, const glm::dvec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool InTriangle(const glm::dvec2& a, const glm::dvec2& b, const glm::dvec2& c, const glm::dvec2& p) {
    const double d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Even-odd rule.
bool InOutline(const std::vector<glm::dvec2>& pts, const Outline& o, const glm::dvec2& p) {
    bool inside = false;
    const std::size_t n = o.ids.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const glm::dvec2& a = pts[o.ids[i]];
        const glm::dvec2& b = pts[o.ids[j]];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// One solid outline with its holes, as a ring of nodes that ear clipping eats up. Bridging a
// hole copies two nodes, so the ring may hold the same point twice.
class Ring {
public:
    explicit Ring(const std::vector<glm::dvec2>& pts) : pts_(pts) {}

    int Add(const Outline& o) {
        int first = -1, last = -1;
        for (std::uint32_t id : o.ids) {
            const int k = NewNode(id);
            if (first < 0) {
                first = k;
            } else {
                n_[last].next = k;
                n_[k].prev = last;
            }
            last = k;
        }
        n_[last].next = first;
        n_[first].prev = last;
        return first;
    }

    double X(int k) const { return P(k).x; }

    int Leftmost(int start) const {
        int best = start;
        for (int p = n_[start].next; p != start; p = n_[p].next) {
            const auto &a = P(p), &b = P(best);
            if (a.x < b.x || (a.x == b.x && a.y < b.y)) best = p;
        }
        return best;
    }

    // Joins a hole (through its leftmost node) into the ring at a node the hole can see.
    void Bridge(int outer, int hole) {
        const int m = FindBridge(hole, outer);
        if (m >= 0) Split(m, hole);
    }

    void Clip(int start, std::vector<std::uint32_t>& out) {
        int ear = start, stop = start;
        while (n_[ear].prev != n_[ear].next) {
            const int prev = n_[ear].prev, next = n_[ear].next;
            if (IsEar(ear)) {
                Emit(prev, ear, next, out);
                ear = n_[next].next;
                stop = ear;
                continue;
            }
            ear = next;
            if (ear == stop) {
                // No clean ear left: take a flat corner first (its triangle has no area), else
                // the most convex one. Either way each removed node leaves one triangle, so the
                // cap still shares every outline edge.
                ear = Fallback(ear);
                const int p = n_[ear].prev, q = n_[ear].next;
                Emit(p, ear, q, out);
                ear = n_[q].next;
                stop = ear;
            }
        }
    }

private:
    struct Node {
        std::uint32_t id;
        int prev = -1, next = -1;
    };

    const glm::dvec2& P(int k) const { return pts_[n_[k].id]; }

    int NewNode(std::uint32_t id) {
        n_.push_back(Node{id});
        return static_cast<int>(n_.size()) - 1;
    }

    void Emit(int a, int b, int c, std::vector<std::uint32_t>& out) {
        out.insert(out.end(), {n_[a].id, n_[b].id, n_[c].id});
        n_[a].next = c;
        n_[c].prev = a;
    }

    bool Same(int a, int b) const { return P(a) == P(b); }

    bool IsEar(int ear) const {
        const int a = n_[ear].prev, c = n_[ear].next;
        if (Cross(P(a), P(ear), P(c)) <= 0) return false;
        for (int p = n_[c].next; p != a; p = n_[p].next) {
            if (Same(p, a) || Same(p, ear) || Same(p, c)) continue;
            if (Cross(P(n_[p].prev), P(p), P(n_[p].next)) <= 0 && InTriangle(P(a), P(ear), P(c), P(p)))
                return false;
        }
        return true;
    }

    int Fallback(int start) const {
        int best = start;
        double bestTurn = -std::numeric_limits<double>::infinity();
        int p = start;
        do {
            const glm::dvec2 &a = P(n_[p].prev), &b = P(p), &c = P(n_[p].next);
            const double scale = glm::length(a - b) * glm::length(c - b);
            const double turn = Cross(a, b, c);
            if (scale == 0.0 || std::abs(turn) <= 1e-9 * scale) return p;
            if (turn / scale > bestTurn) {
                bestTurn = turn / scale;
                best = p;
            }
            p = n_[p].next;
        } while (p != start);
        return best;
    }

    // Whether the diagonal from a to b starts into the ring's inside at a.
    bool LocallyInside(int a, int b) const {
        const glm::dvec2 &pa = P(a), &pb = P(b), &prev = P(n_[a].prev), &next = P(n_[a].next);
        if (Cross(prev, pa, next) > 0) return Cross(pa, pb, next) <= 0 && Cross(pa, prev, pb) <= 0;
        return Cross(pa, pb, prev) > 0 || Cross(pa, next, pb) > 0;
    }

    // A ray from the hole's leftmost point to the left meets an outline edge; the edge's left
    // end, or a reflex node in the way with the smallest angle to the ray, is the bridge.
    int FindBridge(int hole, int outer) const {
        const glm::dvec2 h = P(hole);
        double qx = -std::numeric_limits<double>::infinity();
        int m = -1;
        int p = outer;
        do {
            const int q = n_[p].next;
            const glm::dvec2 &a = P(p), &b = P(q);
            if (h.y <= a.y && h.y >= b.y && b.y != a.y) {
                const double x = a.x + (h.y - a.y) * (b.x - a.x) / (b.y - a.y);
                if (x <= h.x && x > qx) {
                    qx = x;
                    m = a.x < b.x ? p : q;
                    if (x == h.x) return m;
                }
            }
            p = q;
        } while (p != outer);
        if (m < 0) return -1;

        const int stop = m;
        const glm::dvec2 mp = P(m);
        double tanMin = std::numeric_limits<double>::infinity();
        p = m;
        do {
            const glm::dvec2 pp = P(p);
            if (h.x >= pp.x && pp.x >= mp.x && h.x != pp.x &&
                InTriangle(glm::dvec2(h.y < mp.y ? h.x : qx, h.y), mp, glm::dvec2(h.y < mp.y ? qx : h.x, h.y),
                           pp)) {
                const double tan = std::abs(h.y - pp.y) / (h.x - pp.x);
                if (LocallyInside(p, hole) && (tan < tanMin || (tan == tanMin && pp.x > P(m).x))) {
                    m = p;
                    tanMin = tan;
                }
            }
            p = n_[p].next;
        } while (p != stop);
        return m;
    }

    void Split(int a, int b) {
        const int a2 = NewNode(n_[a].id), b2 = NewNode(n_[b].id);
        const int an = n_[a].next, bp = n_[b].prev;
        n_[a].next = b;
        n_[b].prev = a;
        n_[a2].next = an;
        n_[an].prev = a2;
        n_[b2].next = a2;
        n_[a2].prev = b2;
        n_[bp].next = b2;
        n_[b2].prev = bp;
    }

    const std::vector<glm::dvec2>& pts_;
    std::vector<Node> n_;
};

}  // namespace

double SignedArea(const std::vector<glm::dvec2>& points, const Outline& outline) {
    double a = 0.0;
    const std::size_t n = outline.ids.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const glm::dvec2 &p = points[outline.ids[j]], &q = points[outline.ids[i]];
        a += p.x * q.y - q.x * p.y;
    }
    return 0.5 * a;
}

CapTriangles TriangulateOutlines(const std::vector<glm::dvec2>& points,
                                 const std::vector<Outline>& outlines) {
    CapTriangles result;
    struct Item {
        std::size_t index;
        double area;
    };
    std::vector<Item> solids, holes;
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        const double area = outlines[i].ids.size() >= 3 ? SignedArea(points, outlines[i]) : 0.0;
        if (area > 0)
            solids.push_back({i, area});
        else if (area < 0)
            holes.push_back({i, -area});
        else
            ++result.dropped;
    }
    // Each hole goes into the smallest solid outline around it.
    std::vector<std::vector<std::size_t>> holesOf(solids.size());
    for (const Item& h : holes) {
        const glm::dvec2 probe = points[outlines[h.index].ids.front()];
        int best = -1;
        for (std::size_t s = 0; s < solids.size(); ++s) {
            if (solids[s].area < h.area || !InOutline(points, outlines[solids[s].index], probe)) continue;
            if (best < 0 || solids[s].area < solids[static_cast<std::size_t>(best)].area)
                best = static_cast<int>(s);
        }
        if (best < 0) {
            ++result.dropped;
            continue;
        }
        holesOf[static_cast<std::size_t>(best)].push_back(h.index);
        ++result.holes;
    }
    result.solids = static_cast<int>(solids.size());

    for (std::size_t s = 0; s < solids.size(); ++s) {
        Ring ring(points);
        const int outer = ring.Add(outlines[solids[s].index]);
        // Holes join from left to right, so a later hole may bridge to an earlier one.
        std::vector<int> starts;
        for (std::size_t h : holesOf[s]) starts.push_back(ring.Leftmost(ring.Add(outlines[h])));
        std::sort(starts.begin(), starts.end(), [&](int a, int b) { return ring.X(a) < ring.X(b); });
        for (int h : starts) ring.Bridge(outer, h);
        ring.Clip(outer, result.triangles);
    }
    return result;
}

}  // namespace engine::slicing
