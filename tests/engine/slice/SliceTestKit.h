#pragma once
// Measures of cut results shared by the slicer tests: enclosed volume, closedness (every edge
// of the welded surface used by exactly two triangles, once each way) and cap area; and the
// small test solids (prisms from an outline, a torus, a cube with shared corners).
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"
#include "engine/slice/MeshSlicer.h"

namespace slicetest {

inline double Volume(const engine::Mesh& m) {
    double v = 0.0;
    for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const glm::dvec3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]],
                         c = m.vertices[m.triangles[t + 2]];
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

inline double Volume(const engine::Hull& h) { return Volume(*h.Combined()); }

// Edges of the surface that are not shared by exactly one triangle each way, after welding
// positions closer than `tolerance`. Zero for a closed, consistently wound surface.
inline int OpenEdges(const engine::Mesh& m, float tolerance = 1e-5f) {
    std::vector<glm::vec3> reps;
    std::vector<int> id(m.vertices.size());
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        int found = -1;
        for (std::size_t r = 0; r < reps.size() && found < 0; ++r)
            if (glm::length(reps[r] - m.vertices[i]) <= tolerance) found = static_cast<int>(r);
        if (found < 0) {
            found = static_cast<int>(reps.size());
            reps.push_back(m.vertices[i]);
        }
        id[i] = found;
    }
    std::map<std::pair<int, int>, int> directed;
    for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const int a = id[m.triangles[t]], b = id[m.triangles[t + 1]], c = id[m.triangles[t + 2]];
        if (a == b || b == c || c == a) continue;  // collapsed by the weld: no edges of its own
        ++directed[{a, b}];
        ++directed[{b, c}];
        ++directed[{c, a}];
    }
    int open = 0;
    for (const auto& [e, n] : directed) {
        auto back = directed.find({e.second, e.first});
        if (n != 1 || back == directed.end() || back->second != 1) ++open;
    }
    return open;
}

inline int OpenEdges(const engine::Hull& h) { return OpenEdges(*h.Combined()); }

// Area of a mesh's triangles (all of them counted positive).
inline double Area(const engine::Mesh& m) {
    double a = 0.0;
    for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const glm::dvec3 p = m.vertices[m.triangles[t]], q = m.vertices[m.triangles[t + 1]],
                         r = m.vertices[m.triangles[t + 2]];
        a += 0.5 * glm::length(glm::cross(q - p, r - p));
    }
    return a;
}

// A solid prism: the outline (counter-clockwise in x, y) from z0 to z1, its two ends made of
// the given triangles over the outline's points.
inline std::shared_ptr<engine::Mesh> Prism(const std::vector<glm::vec2>& outline,
                                           const std::vector<std::uint32_t>& endTriangles, float z0,
                                           float z1) {
    auto m = std::make_shared<engine::Mesh>("Prism");
    const auto n = static_cast<std::uint32_t>(outline.size());
    for (float z : {z0, z1})
        for (const glm::vec2& p : outline) m->vertices.emplace_back(p.x, p.y, z);
    for (std::size_t t = 0; t + 2 < endTriangles.size(); t += 3) {
        std::uint32_t a = endTriangles[t], b = endTriangles[t + 1], c = endTriangles[t + 2];
        const glm::vec2 u = outline[b] - outline[a], v = outline[c] - outline[a];
        if (u.x * v.y - u.y * v.x < 0) std::swap(b, c);
        m->triangles.insert(m->triangles.end(), {a + n, b + n, c + n});  // far end looks along +z
        m->triangles.insert(m->triangles.end(), {a, c, b});
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t j = (i + 1) % n;
        m->triangles.insert(m->triangles.end(), {i, j, j + n});
        m->triangles.insert(m->triangles.end(), {i, j + n, i + n});
    }
    m->RecalculateNormals();
    m->MarkChanged();
    return m;
}

// A U, 3 wide and 3 tall, with a 1 x 2 notch from the top: area 7.
inline std::shared_ptr<engine::Mesh> UPrism(float z0 = 0.0f, float z1 = 1.0f) {
    return Prism({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
                 {0, 1, 4, 0, 4, 5, 1, 2, 3, 1, 3, 4, 0, 5, 6, 0, 6, 7}, z0, z1);
}

// An L, 2 wide and 2 tall, 1 thick: area 3.
inline std::shared_ptr<engine::Mesh> LPrism(float z0 = 0.0f, float z1 = 1.0f) {
    return Prism({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}, z0,
                 z1);
}

// A ring lying flat around the y axis; the tube's rings put vertices exactly at y = 0.
inline std::shared_ptr<engine::Mesh> Torus(float major, float minor, int around, int tube) {
    auto m = std::make_shared<engine::Mesh>("Torus");
    for (int i = 0; i <= around; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i % around) / static_cast<float>(around);
        for (int j = 0; j <= tube; ++j) {
            const float b = glm::two_pi<float>() * static_cast<float>(j % tube) / static_cast<float>(tube);
            const float r = major + minor * std::cos(b);
            m->vertices.emplace_back(r * std::cos(a), minor * std::sin(b), r * std::sin(a));
            m->uv.emplace_back(static_cast<float>(i) / static_cast<float>(around),
                               static_cast<float>(j) / static_cast<float>(tube));
        }
    }
    const auto row = static_cast<std::uint32_t>(tube + 1);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(around); ++i)
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(tube); ++j) {
            const std::uint32_t a = i * row + j, b = (i + 1) * row + j, c = b + 1, d = a + 1;
            m->triangles.insert(m->triangles.end(), {a, d, c, a, c, b});
        }
    m->RecalculateNormals();
    m->MarkChanged();
    return m;
}

// A unit cube whose faces share its eight corners.
inline std::shared_ptr<engine::Mesh> WeldedCube() {
    auto m = std::make_shared<engine::Mesh>("WeldedCube");
    for (int i = 0; i < 8; ++i)
        m->vertices.emplace_back((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    m->triangles = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                    2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    m->RecalculateNormals();
    m->MarkChanged();
    return m;
}

// Two boxes side by side that do not touch.
inline std::shared_ptr<engine::Mesh> TwoBoxes() {
    auto m = std::make_shared<engine::Mesh>("TwoBoxes");
    auto box = engine::Mesh::CreateBox();
    m->Append(*box, glm::translate(glm::mat4(1.0f), glm::vec3(-1, 0, 0)));
    m->Append(*box, glm::translate(glm::mat4(1.0f), glm::vec3(1, 0, 0)));
    return m;
}

}  // namespace slicetest
