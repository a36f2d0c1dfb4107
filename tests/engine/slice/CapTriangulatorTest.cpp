// Triangulating a cut's outlines: the triangles cover exactly the solid outlines minus their
// holes, all turn counter-clockwise, and share every outline edge once (so a cap closes the
// cut surface edge for edge).
#include <gtest/gtest.h>

#include <map>

#include "engine/slice/CapTriangulator.h"

using engine::slicing::CapTriangles;
using engine::slicing::Outline;
using engine::slicing::TriangulateOutlines;

namespace {

// Input for one triangulation: a single pool of points that the outlines index into. Add gives
// each outline fresh ids, so two outlines never share an id even where their points coincide, and
// the edge check can tell their edges apart.
struct Shape {
    std::vector<glm::dvec2> points;
    std::vector<Outline> outlines;

    // Adds an outline; clockwise ones are holes.
    Shape& Add(std::vector<glm::dvec2> pts) {
        Outline o;
        for (const auto& p : pts) {
            // Ids carry on from the points already in the pool: after one square holds 0 to 3, a
            // second square gets 4 to 7.
            o.ids.push_back(static_cast<std::uint32_t>(points.size()));
            points.push_back(p);
        }
        outlines.push_back(o);
        // Returning the shape lets a case chain several outlines in one expression; the result is
        // copied into the case before the temporary dies.
        return *this;
    }
};

// Works on its own copy. Turning a counter-clockwise outline around makes it clockwise, which is
// how the cases below mark a hole.
std::vector<glm::dvec2> Reversed(std::vector<glm::dvec2> v) {
    std::reverse(v.begin(), v.end());
    return v;
}

std::vector<glm::dvec2> Square(double x0, double y0, double size) {
    return {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
}

std::vector<glm::dvec2> Circle(glm::dvec2 c, double r, int n) {
    std::vector<glm::dvec2> out;
    // Stops before n, so the first point is not repeated; the edge from the last point back to the
    // first is implied.
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * 3.141592653589793 * i / n;
        out.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
    }
    return out;
}

// A comb: a bar with teeth pointing up, deeply concave.
std::vector<glm::dvec2> Comb(int teeth) {
    // The walk goes right along the bottom, then back over the teeth from right to left, which
    // keeps it counter-clockwise. Five teeth give a bar 9 wide and 1 high with five 1 x 2 teeth on
    // it: area 9 + 10 = 19.
    std::vector<glm::dvec2> out{{0, 0}, {2.0 * teeth - 1, 0}};
    for (int t = teeth - 1; t >= 0; --t) {
        const double x = 2.0 * t;
        out.insert(out.end(), {{x + 1, 3}, {x, 3}});
        // The leftmost tooth has no gap to its left; the closing edge from (0, 3) to (0, 0)
        // finishes it.
        if (t > 0) out.insert(out.end(), {{x, 1}, {x - 1, 1}});
    }
    return out;
}

// Takes the position of the triangle's first corner in the index list, not the triangle's number.
// The area is signed: positive for counter-clockwise.
double TriangleArea(const Shape& s, const CapTriangles& cap, std::size_t t) {
    const glm::dvec2 a = s.points[cap.triangles[t]], b = s.points[cap.triangles[t + 1]],
                     c = s.points[cap.triangles[t + 2]];
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// Directed edges of the triangles that are not cancelled by their reverse, compared with the
// outline edges that were triangulated.
void ExpectEdgesMatchOutlines(const Shape& s, const CapTriangles& cap, const std::vector<std::size_t>& used) {
    // An edge between two triangles is walked once each way and nets 0. An edge on the border
    // keeps +1 in its own direction and -1 in the reverse.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> net;
    for (std::size_t t = 0; t + 2 < cap.triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = cap.triangles[t + k], b = cap.triangles[t + (k + 1) % 3];
            ++net[{a, b}];
            --net[{b, a}];
        }
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> expected;
    // A hole's edges count in the direction they are stored. Being clockwise, they too have the
    // solid on their left, so no sign has to be turned.
    for (std::size_t o : used) {
        const auto& ids = s.outlines[o].ids;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            ++expected[{ids[i], ids[(i + 1) % ids.size()]}];
            --expected[{ids[(i + 1) % ids.size()], ids[i]}];
        }
    }
    // Cancelled edges still sit in the maps with a count of 0 and would make equal results compare
    // unequal, so they are erased first.
    for (auto& m : {&net, &expected})
        for (auto it = m->begin(); it != m->end();) it = it->second == 0 ? m->erase(it) : std::next(it);
    EXPECT_EQ(net, expected);
}

}  // namespace

TEST(CapTriangulator, CoversSolidsMinusHolesWithOutlineEdgesSharedOnce) {
    struct Case {
        const char* name;
        Shape shape;
        double area;
        int solids, holes;
    };
    // Area of a regular 32-gon of radius 1, about 3.121, not of a true circle. The ring case has
    // radii 2 and 1, so it covers 4 - 1 = 3 of these.
    const double circleArea = 0.5 * 32 * std::sin(2.0 * 3.141592653589793 / 32);
    const Case cases[] = {
        {"square", Shape().Add(Square(0, 0, 2)), 4, 1, 0},
        {"square with points along its sides",
         Shape().Add({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}), 4, 1, 0},
        {"comb of five teeth", Shape().Add(Comb(5)), 9 + 5 * 2, 1, 0},
        {"U", Shape().Add({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}), 7, 1, 0},
        {"square with a square hole", Shape().Add(Square(0, 0, 4)).Add(Reversed(Square(1, 1, 2))), 12, 1, 1},
        {"ring", Shape().Add(Circle({0, 0}, 2, 32)).Add(Reversed(Circle({0, 0}, 1, 32))), 3 * circleArea, 1,
         1},
        {"two holes side by side",
         Shape().Add(Square(0, 0, 5)).Add(Reversed(Square(1, 1, 1))).Add(Reversed(Square(3, 2, 1))), 23, 1,
         2},
        {"two holes on one line",
         Shape().Add(Square(0, 0, 5)).Add(Reversed(Square(1, 2, 1))).Add(Reversed(Square(3, 2, 1))), 23, 1,
         2},
        {"an island in a hole",
         Shape().Add(Square(0, 0, 6)).Add(Reversed(Square(1, 1, 4))).Add(Square(2, 2, 2)), 36 - 16 + 4, 2, 1},
        {"two separate squares", Shape().Add(Square(0, 0, 1)).Add(Square(3, 0, 2)), 5, 2, 0},
        {"a hole in each of two squares",
         Shape()
             .Add(Square(0, 0, 3))
             .Add(Square(5, 0, 3))
             .Add(Reversed(Square(1, 1, 1)))
             .Add(Reversed(Square(6, 1, 1))),
         16, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CapTriangles cap = TriangulateOutlines(c.shape.points, c.shape.outlines);
        EXPECT_EQ(cap.solids, c.solids);
        EXPECT_EQ(cap.holes, c.holes);
        EXPECT_EQ(cap.dropped, 0);
        double area = 0.0;
        for (std::size_t t = 0; t + 2 < cap.triangles.size(); t += 3) {
            const double a = TriangleArea(c.shape, cap, t);
            // The slack lets through triangles of no area, which may arise where points lie along
            // a straight side.
            EXPECT_GE(a, -1e-12) << "triangle " << t / 3 << " turns clockwise";
            area += a;
        }
        EXPECT_NEAR(area, c.area, 1e-9);
        std::vector<std::size_t> all(c.shape.outlines.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
        ExpectEdgesMatchOutlines(c.shape, cap, all);
    }
}

// Of the three outlines only the first, with ids 0 to 3, may be triangulated: four points make two
// triangles, hence 6 indices, and no edge of the other two outlines may turn up.
TEST(CapTriangulator, DropsHolesInNothingAndOutlinesTooSmall) {
    Shape s;
    s.Add(Square(0, 0, 1));
    s.Add(Reversed(Square(5, 5, 1)));  // clockwise, inside no solid outline
    s.Add({{9, 9}, {10, 9}});          // two points
    const CapTriangles cap = TriangulateOutlines(s.points, s.outlines);
    EXPECT_EQ(cap.solids, 1);
    EXPECT_EQ(cap.holes, 0);
    EXPECT_EQ(cap.dropped, 2);
    EXPECT_EQ(cap.triangles.size(), 6u);
    ExpectEdgesMatchOutlines(s, cap, {0});
}
