/*
 * Answers three questions about placed shapes: the world box around one, whether two touch, and
 * where a ray enters one. ShapesOverlap sorts the pair by kind and reduces spheres and capsules to
 * a core point or segment, whose squared distance to the other core is compared with the squared
 * radii. Two boxes take a separating axis test, and a pair with a hull goes to Bullet's GJK
 * through MakeConvex. RaycastShape solves each kind on its own and writes its outputs on a hit
 * alone. No state is kept between calls.
 */
#include "engine/physics/ShapeQueries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btSubSimplexConvexCast.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>

namespace engine {

namespace {
using Kind = ColliderShape::Kind;

glm::vec3 Axis(int i) {
    glm::vec3 v(0.0f);
    v[i] = 1.0f;
    return v;
}

// Projects p onto the line through a and b and clamps to the segment. For a = (0,0,0), b =
// (4,0,0), p = (6,1,0), t is 24/16, clamped to 1, so b is nearest and the result is 4 + 1 = 5. A
// segment of zero length keeps t at 0 and measures to a.
float PointSegmentDistance2(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    glm::vec3 d = p - (a + ab * t);
    return glm::dot(d, d);
}

// The point must already be in the box's own frame, relative to its centre. Axes on which it lies
// within the box add nothing, so a point inside gives 0.
float PointBoxDistance2(const glm::vec3& local, const glm::vec3& he) {
    glm::vec3 d = glm::max(glm::abs(local) - he, glm::vec3(0.0f));
    return glm::dot(d, d);
}

// Separating axis test of two oriented boxes.
bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
    glm::mat3 ra = glm::mat3_cast(a.rotation);
    glm::mat3 rb = glm::mat3_cast(b.rotation);
    glm::mat3 r, absR;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // glm indexes by column first, so row i, column j is stored at [j][i]; the R and A
            // helpers below hide that swap.
            r[j][i] = glm::dot(ra[i], rb[j]);  // r(i, j)
            // The small addition matters when an edge of a is parallel to an edge of b: their
            // cross product is then almost zero, both sides of the test shrink to rounding noise,
            // and touching boxes could be reported as apart.
            absR[j][i] = std::abs(r[j][i]) + 1e-6f;
        }
    glm::vec3 tw = b.position - a.position;
    // The offset between the centres goes into a's frame, where a's axes are the unit axes and its
    // extents can be used as they are.
    glm::vec3 t(glm::dot(tw, ra[0]), glm::dot(tw, ra[1]), glm::dot(tw, ra[2]));
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;
    auto R = [&](int i, int j) { return r[j][i]; };
    auto A = [&](int i, int j) { return absR[j][i]; };
    // First the three face normals of a. On each axis the boxes are apart if the centres lie
    // further from each other than the two projected half sizes together.
    for (int i = 0; i < 3; ++i) {
        float rA = ea[i];
        float rB = eb[0] * A(i, 0) + eb[1] * A(i, 1) + eb[2] * A(i, 2);
        if (std::abs(t[i]) > rA + rB) return false;
    }
    // The same for the face normals of b, with the offset projected onto b's axes through R.
    for (int j = 0; j < 3; ++j) {
        float rA = ea[0] * A(0, j) + ea[1] * A(1, j) + ea[2] * A(2, j);
        float rB = eb[j];
        float d = t[0] * R(0, j) + t[1] * R(1, j) + t[2] * R(2, j);
        if (std::abs(d) > rA + rB) return false;
    }
    // Last the nine cross products of an edge of a with an edge of b, which catch boxes that pass
    // edge to edge. The axis is not normalised: both radii and d carry the same length factor, so
    // the comparison holds.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float rA = ea[i1] * A(i2, j) + ea[i2] * A(i1, j);
            float rB = eb[j1] * A(i, j2) + eb[j2] * A(i, j1);
            float d = t[i2] * R(i1, j) - t[i1] * R(i2, j);
            if (std::abs(d) > rA + rB) return false;
        }
    }
    return true;
}

btTransform ToBt(const glm::vec3& p, const glm::quat& q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}

// A hull is returned as it is and stays owned elsewhere; any other kind is built into `holder`,
// which must outlive the returned pointer. `margin` is what the caller must add back to a distance
// measured between cores. A missing hull comes back as null.
const btConvexShape* MakeConvex(const WorldShape& s, std::unique_ptr<btConvexShape>& holder, float& margin) {
    switch (s.kind) {
        case Kind::ConvexHull:
            margin = 0.0f;
            return s.hull;
        case Kind::Sphere:
            holder = std::make_unique<btSphereShape>(s.radius);
            break;
        case Kind::Box:
            holder =
                std::make_unique<btBoxShape>(btVector3(s.halfExtents.x, s.halfExtents.y, s.halfExtents.z));
            break;
        // Bullet's capsule height runs between the centres of the caps, without the caps, hence
        // twice the half segment.
        case Kind::Capsule:
            if (s.axis == 0)
                holder = std::make_unique<btCapsuleShapeX>(s.radius, 2.0f * s.halfSegment);
            else if (s.axis == 2)
                holder = std::make_unique<btCapsuleShapeZ>(s.radius, 2.0f * s.halfSegment);
            else
                holder = std::make_unique<btCapsuleShape>(s.radius, 2.0f * s.halfSegment);
            break;
    }
    margin = holder->getMargin();
    return holder.get();
}

bool GjkOverlap(const WorldShape& a, const WorldShape& b) {
    std::unique_ptr<btConvexShape> ha, hb;
    float ma = 0.0f, mb = 0.0f;
    const btConvexShape* sa = MakeConvex(a, ha, ma);
    const btConvexShape* sb = MakeConvex(b, hb, mb);
    if (!sa || !sb) return false;
    btGjkEpaSolver2::sResults res;
    glm::vec3 g = b.position - a.position;
    btVector3 guess(g.x, g.y, g.z);
    // GJK needs a direction to start from, and coinciding centres give none, so X stands in.
    if (guess.length2() < 1e-12f) guess = btVector3(1, 0, 0);
    // Distance reports the gap between the cores; a failure means the cores overlap.
    if (!btGjkEpaSolver2::Distance(sa, ToBt(a.position, a.rotation), sb, ToBt(b.position, b.rotation), guess,
                                   res))
        return true;
    // The distance leaves out the margins, and a Bullet sphere's margin is its whole radius. A
    // sphere of radius 0.5 whose centre is 0.4 from a hull therefore overlaps it, as 0.4 <= 0.5 +
    // 0.
    return res.distance <= ma + mb;
}

// Solves |m + d * t| = r for the nearer root; d must have unit length, or the quadratic would need
// its leading factor. From (-5,0,0) along +X at a unit sphere on the origin, b = -5, cc = 24, disc
// = 1 and t = 5 - 1 = 4. On a miss t is left unwritten.
bool RaySphere(const glm::vec3& c, float r, const glm::vec3& o, const glm::vec3& d, float& t) {
    glm::vec3 m = o - c;
    float b = glm::dot(m, d);
    float cc = glm::dot(m, m) - r * r;
    if (cc <= 0.0f) return false;  // starts inside
    // The origin is outside here, so a ray heading away from the centre cannot enter.
    if (b > 0.0f) return false;
    float disc = b * b - cc;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    return true;
}
}  // namespace

// End A lies on the positive side of the local axis and end B on the negative: with axis 1, a half
// segment of 2 and no rotation they are at +2 and -2 on Y from the centre.
glm::vec3 WorldShape::SegmentA() const { return position + rotation * (Axis(axis) * halfSegment); }
glm::vec3 WorldShape::SegmentB() const { return position - rotation * (Axis(axis) * halfSegment); }

void ShapeBounds(const WorldShape& s, glm::vec3& mn, glm::vec3& mx) {
    switch (s.kind) {
        case Kind::Sphere:
            mn = s.position - glm::vec3(s.radius);
            mx = s.position + glm::vec3(s.radius);
            return;
        case Kind::Capsule: {
            glm::vec3 a = s.SegmentA(), b = s.SegmentB();
            // A capsule is a sphere swept along its segment, so the segment's box grown by the
            // radius is exact.
            mn = glm::min(a, b) - glm::vec3(s.radius);
            mx = glm::max(a, b) + glm::vec3(s.radius);
            return;
        }
        case Kind::Box: {
            glm::mat3 r = glm::mat3_cast(s.rotation);
            glm::vec3 e(0.0f);
            // Each rotated axis adds its reach in world x, y and z. Half extents (2,1,1) turned 90
            // degrees about Z give (0,2,0) + (1,0,0) + (0,0,1) = (1,2,1).
            for (int i = 0; i < 3; ++i) e += glm::abs(r[i]) * s.halfExtents[i];
            mn = s.position - e;
            mx = s.position + e;
            return;
        }
        case Kind::ConvexHull: {
            btVector3 a, b;
            if (s.hull) {
                s.hull->getAabb(ToBt(s.position, s.rotation), a, b);
                mn = glm::vec3(a.x(), a.y(), a.z());
                mx = glm::vec3(b.x(), b.y(), b.z());
            } else {
                // Without a hull the box shrinks to a point, so the caller still gets defined
                // values.
                mn = mx = s.position;
            }
            return;
        }
    }
}

// Finds the closest pair on the infinite lines, then pulls each parameter back into [0, 1]. Either
// segment may have shrunk to a point; those cases are split off first because a and e are divisors
// below.
float SegmentSegmentDistance2(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                              const glm::vec3& q2, float& s, float& t) {
    const float eps = 1e-9f;
    glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    if (a <= eps && e <= eps) {
        s = t = 0.0f;
        return glm::dot(r, r);
    }
    if (a <= eps) {
        s = 0.0f;
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= eps) {
            t = 0.0f;
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            // Parallel segments make denom vanish. Any s is then as good a start, and 0 is taken.
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            // t is the point on the second line nearest to the one at s. When it falls off the
            // segment it is clamped to that end, and s must be found again for it. With
            // (0,0,0)-(2,0,0) and (1,1,0)-(1,3,0), s = 0.5 and t = -0.5; t becomes 0, s stays 0.5
            // and the result is 1.
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    glm::vec3 c1 = p1 + d1 * s, c2 = p2 + d2 * t;
    return glm::dot(c1 - c2, c1 - c2);
}

// The squared distance along the segment is convex and quadratic between the points where a
// coordinate crosses a face plane, so minimising each piece in closed form is exact.
float SegmentBoxDistance2(const glm::vec3& a, const glm::vec3& b, const glm::vec3& he) {
    glm::vec3 d = b - a;
    // Room for both ends and at most two face crossings on each of three axes, 2 + 6 = 8.
    std::array<float, 8> cuts{};
    int n = 0;
    cuts[n++] = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A coordinate that stays put crosses no face and would divide by zero.
        if (std::abs(d[i]) < 1e-12f) continue;
        for (float bound : {-he[i], he[i]}) {
            float t = (bound - a[i]) / d[i];
            if (t > 0.0f && t < 1.0f) cuts[n++] = t;
        }
    }
    cuts[n++] = 1.0f;
    std::sort(cuts.begin(), cuts.begin() + n);
    float best = std::numeric_limits<float>::max();
    for (int k = 0; k + 1 < n; ++k) {
        float t0 = cuts[k], t1 = cuts[k + 1];
        // No crossing lies within a piece, so the midpoint tells which faces are exceeded along
        // the whole of it.
        float mid = 0.5f * (t0 + t1);
        // Which faces each coordinate is outside of on this piece.
        float num = 0.0f, den = 0.0f;
        glm::vec3 pm = a + d * mid;
        glm::vec3 bound(0.0f);
        glm::bvec3 out(false);
        for (int i = 0; i < 3; ++i) {
            if (pm[i] > he[i]) {
                bound[i] = he[i];
                out[i] = true;
            } else if (pm[i] < -he[i]) {
                bound[i] = -he[i];
                out[i] = true;
            }
            if (out[i]) {
                // Sums for setting the derivative of the squared distance to zero, which gives t =
                // -num / den. Axes within the box add no distance and are left out.
                num += (a[i] - bound[i]) * d[i];
                den += d[i] * d[i];
            }
        }
        // When den is 0 the distance does not change along the piece, so its start will do. For a
        // box of half extents 1 and a segment from (-3,2,0) to (3,2,0), the middle piece is
        // outside on y alone, den is 0 and the result is 1.
        float t = den > 0.0f ? std::clamp(-num / den, t0, t1) : t0;
        glm::vec3 p = a + d * t;
        float dist = 0.0f;
        for (int i = 0; i < 3; ++i)
            if (out[i]) dist += (p[i] - bound[i]) * (p[i] - bound[i]);
        best = std::min(best, dist);
        if (best <= 0.0f) break;
    }
    // The endpoints themselves (pieces of zero length are skipped above).
    best = std::min(best, PointBoxDistance2(a, he));
    best = std::min(best, PointBoxDistance2(b, he));
    return best;
}

// A pair out of order is swapped by one recursive call. The cases below expect the enum to rank
// sphere, capsule, box; a pair that matches none of them ends in GjkOverlap. Comparisons use <=,
// so touching counts as overlap.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    // Order the pair so each case below is written once.
    if (static_cast<int>(a.kind) > static_cast<int>(b.kind)) return ShapesOverlap(b, a);
    if (a.kind == Kind::ConvexHull || b.kind == Kind::ConvexHull) return GjkOverlap(a, b);
    switch (a.kind) {
        case Kind::Sphere:
            switch (b.kind) {
                case Kind::Sphere: {
                    float r = a.radius + b.radius;
                    glm::vec3 d = a.position - b.position;
                    return glm::dot(d, d) <= r * r;
                }
                case Kind::Capsule: {
                    float r = a.radius + b.radius;
                    return PointSegmentDistance2(a.position, b.SegmentA(), b.SegmentB()) <= r * r;
                }
                case Kind::Box: {
                    // In the box's frame the box is aligned with the axes, and rotation keeps
                    // lengths, so the radius needs no change.
                    glm::vec3 local = glm::inverse(b.rotation) * (a.position - b.position);
                    return PointBoxDistance2(local, b.halfExtents) <= a.radius * a.radius;
                }
                default:
                    break;
            }
            break;
        case Kind::Capsule:
            switch (b.kind) {
                case Kind::Capsule: {
                    float s, t;
                    float r = a.radius + b.radius;
                    return SegmentSegmentDistance2(a.SegmentA(), a.SegmentB(), b.SegmentA(), b.SegmentB(), s,
                                                   t) <= r * r;
                }
                case Kind::Box: {
                    glm::quat inv = glm::inverse(b.rotation);
                    glm::vec3 la = inv * (a.SegmentA() - b.position);
                    glm::vec3 lb = inv * (a.SegmentB() - b.position);
                    return SegmentBoxDistance2(la, lb, b.halfExtents) <= a.radius * a.radius;
                }
                default:
                    break;
            }
            break;
        case Kind::Box:
            if (b.kind == Kind::Box) return BoxesOverlap(a, b);
            break;
        default:
            break;
    }
    return GjkOverlap(a, b);
}

// `dir` must have unit length, as t is used directly as a distance. `distance` and `normal` are
// written on a hit alone, and a hit at exactly `maxDistance` counts.
bool RaycastShape(const WorldShape& s, const glm::vec3& o, const glm::vec3& dir, float maxDistance,
                  float& distance, glm::vec3& normal) {
    float t = 0.0f;
    switch (s.kind) {
        case Kind::Sphere:
            if (!RaySphere(s.position, s.radius, o, dir, t) || t > maxDistance) return false;
            distance = t;
            normal = glm::normalize(o + dir * t - s.position);
            return true;
        case Kind::Box: {
            glm::quat inv = glm::inverse(s.rotation);
            glm::vec3 lo = inv * (o - s.position);
            glm::vec3 ld = inv * dir;
            const glm::vec3& he = s.halfExtents;
            if (glm::all(glm::lessThanEqual(glm::abs(lo), he))) return false;  // starts inside
            // The ray is inside the box while it is between both faces on all three axes. [tmin,
            // tmax] is that stretch so far; each axis narrows it, and an empty one is a miss.
            float tmin = 0.0f, tmax = maxDistance;
            int hitAxis = -1;
            float hitSign = 0.0f;
            for (int i = 0; i < 3; ++i) {
                // A ray parallel to this pair of faces either misses or is not limited by them.
                if (std::abs(ld[i]) < 1e-12f) {
                    if (lo[i] < -he[i] || lo[i] > he[i]) return false;
                    continue;
                }
                float inv_d = 1.0f / ld[i];
                float t1 = (-he[i] - lo[i]) * inv_d;
                float t2 = (he[i] - lo[i]) * inv_d;
                // The ray enters by the lower face, whose normal is negative, unless it travels
                // down the axis; then t1 and t2 swap and the upper face is the entry.
                float sign = -1.0f;
                if (t1 > t2) {
                    std::swap(t1, t2);
                    sign = 1.0f;
                }
                // The latest entry is where the ray gets into the box, so its axis gives the
                // normal. From (-3,0.5,0) along +X at half extents 1, x gives 2 to 4, so the hit
                // is at 2 with normal -X.
                if (t1 > tmin) {
                    tmin = t1;
                    hitAxis = i;
                    hitSign = sign;
                }
                tmax = std::min(tmax, t2);
                if (tmin > tmax) return false;
            }
            if (hitAxis < 0) return false;
            glm::vec3 ln(0.0f);
            ln[hitAxis] = hitSign;
            distance = tmin;
            normal = s.rotation * ln;
            return true;
        }
        case Kind::Capsule: {
            glm::vec3 a = s.SegmentA(), b = s.SegmentB();
            float r = s.radius;
            if (PointSegmentDistance2(o, a, b) <= r * r) return false;  // starts inside
            float best = std::numeric_limits<float>::max();
            glm::vec3 bestN(0.0f);
            glm::vec3 axis = b - a;
            float len = glm::length(axis);
            if (len > 1e-6f) {
                glm::vec3 u = axis / len;
                glm::vec3 m = o - a;
                // Taking out the part along the axis leaves a ray against a circle. dp is shorter
                // than unit length unless the ray is perpendicular to the axis, so the full
                // quadratic is needed.
                glm::vec3 dp = dir - u * glm::dot(dir, u);
                glm::vec3 mp = m - u * glm::dot(m, u);
                float qa = glm::dot(dp, dp), qb = 2.0f * glm::dot(mp, dp), qc = glm::dot(mp, mp) - r * r;
                float disc = qb * qb - 4.0f * qa * qc;
                // A tiny qa means the ray runs along the axis and can enter through a cap alone.
                if (qa > 1e-12f && disc >= 0.0f) {
                    float tc = (-qb - std::sqrt(disc)) / (2.0f * qa);
                    float along = glm::dot(m + dir * tc, u);
                    // The quadratic is for an endless cylinder, so the hit counts only between the
                    // two ends.
                    if (tc >= 0.0f && along >= 0.0f && along <= len) {
                        best = tc;
                        bestN = (mp + dp * tc) / r;
                    }
                }
            }
            // Whole spheres can stand for the caps: where one reaches into the body, the ray has
            // entered the capsule earlier, and the smallest distance wins.
            for (const glm::vec3& c : {a, b}) {
                float ts;
                if (RaySphere(c, r, o, dir, ts) && ts < best) {
                    best = ts;
                    bestN = glm::normalize(o + dir * ts - c);
                }
            }
            if (best > maxDistance) return false;
            distance = best;
            normal = glm::normalize(bestN);
            return true;
        }
        case Kind::ConvexHull: {
            if (!s.hull) return false;
            btVoronoiSimplexSolver simplex;
            // The ray becomes a sphere of no size swept from the origin to its far end.
            btSphereShape point(0.0f);
            point.setMargin(0.0f);
            btSubsimplexConvexCast cast(&point, s.hull, &simplex);
            btConvexCast::CastResult result;
            result.m_fraction = 1.0f;
            glm::vec3 to = o + dir * maxDistance;
            btTransform from(btQuaternion::getIdentity(), btVector3(o.x, o.y, o.z));
            btTransform until(btQuaternion::getIdentity(), btVector3(to.x, to.y, to.z));
            // The same transform is passed as the hull's start and end, so the hull stands still
            // during the sweep.
            btTransform at = ToBt(s.position, s.rotation);
            if (!cast.calcTimeOfImpact(from, until, at, at, result)) return false;
            // A sweep without a usable normal or without any travel counts as a miss, in line with
            // rays that start inside the other kinds.
            if (result.m_normal.length2() < 1e-4f || result.m_fraction <= 0.0f) return false;
            btVector3 n = result.m_normal.normalized();
            // The fraction is of the whole sweep: 0.25 with a maximum of 20 is a distance of 5.
            distance = result.m_fraction * maxDistance;
            normal = glm::vec3(n.x(), n.y(), n.z());
            // The normal is turned to face the ray's origin, as for the other shapes.
            if (glm::dot(normal, dir) > 0.0f) normal = -normal;
            return true;
        }
    }
    return false;
}

}  // namespace engine
