#pragma once
// Triangulation of a cut's outlines in the cutting plane: closed outlines in 2D, each a list of
// point ids. An outline that runs counter-clockwise is solid, one that runs clockwise is a hole
// and belongs to the smallest solid outline around it. Concave outlines work; collinear and
// repeated points are kept (as zero-area triangles), so every outline edge ends up in exactly
// one triangle and the cap closes the cut surface edge for edge.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine::slicing {

struct Outline {
    std::vector<std::uint32_t> ids;  // indices into the point list, in order
};

struct CapTriangles {
    std::vector<std::uint32_t> triangles;  // three point ids each, counter-clockwise
    int solids = 0;                        // counter-clockwise outlines
    int holes = 0;                         // clockwise outlines placed inside a solid one
    int dropped = 0;                       // outlines left out: a hole in nothing, or fewer than 3 points
};

// Signed area (positive: counter-clockwise).
double SignedArea(const std::vector<glm::dvec2>& points, const Outline& outline);

CapTriangles TriangulateOutlines(const std::vector<glm::dvec2>& points, const std::vector<Outline>& outlines);

}  // namespace engine::slicing
