/*
 * Holds the mesh's own operations and the factories for the basic solids. The factories fill the
 * public vertex, normal, uv and triangle arrays directly and finish with MarkChanged, which brings
 * the bounds and version in line with the data. Sphere, capsule and cylinder walls come from one
 * lathe that turns a list of rings around the y axis. All of them wind triangles so that the cross
 * product of their edges points along the stored normals, the same rule RecalculateNormals uses.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {

// Call this after editing the arrays directly, as nothing else refreshes the bounds. An empty mesh
// gets a zero box and radius at the origin.
void Mesh::MarkChanged() {
    ++version_;
    if (vertices.empty()) {
        boundsMin_ = boundsMax_ = glm::vec3(0.0f);
        boundsRadius_ = 0.0f;
        return;
    }
    boundsMin_ = boundsMax_ = vertices.front();
    for (const auto& v : vertices) {
        boundsMin_ = glm::min(boundsMin_, v);
        boundsMax_ = glm::max(boundsMax_, v);
    }
    const glm::vec3 c = boundsCenter();
    float r2 = 0.0f;
    // The radius reaches to the farthest vertex, not the box corner, which is tighter for round
    // shapes: a finely divided sphere of radius 0.5 gets about 0.5 instead of 0.87. Squares are
    // compared so that one root is enough.
    for (const auto& v : vertices) r2 = std::max(r2, glm::dot(v - c, v - c));
    boundsRadius_ = std::sqrt(r2);
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    MarkChanged();
}

// Each triangle adds its unnormalised cross product, whose length is twice its area, so large
// triangles weigh more in a shared vertex. Vertices doubled along an edge are not merged, so that
// edge stays hard. One or two leftover indices at the end are ignored.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0.0f));
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const auto a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        const glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        const float len = glm::length(n);
        // A vertex used by no triangle, or whose normals cancel out, has no direction to normalise
        // and gets straight up.
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
}

void Mesh::Append(const Mesh& other, const glm::mat4& m) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
    // turns the slope normal (1, 1, 0) into (0.5, 1, 0) before normalising. The matrix must be
    // invertible.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    // Streams left empty on either side are filled so they stay parallel.
    if (uv.size() < vertices.size()) uv.resize(vertices.size(), glm::vec2(0.0f));
    if (colors.size() < vertices.size()) colors.resize(vertices.size(), colors::white);
    if (normals.size() < vertices.size()) normals.resize(vertices.size(), glm::vec3(0, 1, 0));
    for (std::size_t i = 0; i < other.vertices.size(); ++i) {
        vertices.push_back(glm::vec3(m * glm::vec4(other.vertices[i], 1.0f)));
        normals.push_back(i < other.normals.size() ? glm::normalize(nm * other.normals[i])
                                                   : glm::vec3(0, 1, 0));
        uv.push_back(i < other.uv.size() ? other.uv[i] : glm::vec2(0.0f));
        colors.push_back(i < other.colors.size() ? other.colors[i] : colors::white);
    }
    // The other mesh counts from 0, so its indices move past the vertices that were here before:
    // with 24 of them, index 3 becomes 27.
    for (auto i : other.triangles) triangles.push_back(base + i);
    MarkChanged();
}

namespace {

// A ring profile turned around the y axis: each ring has a radius, a height and the (radial,
// vertical) normal of the surface there. Rings are listed from top to bottom; rings of radius 0
// are poles and get no degenerate triangles.
struct Ring {
    float radius, y;
    glm::vec2 normal;
};

// Each ring gets slices + 1 vertices, the last at the place of the first but with u = 1, so a
// texture closes without running backwards. A sphere of 10 slices and 8 stacks has 9 rings of 11,
// 99 vertices. Bounds are left to the caller.
void Lathe(Mesh& m, const std::vector<Ring>& rings, int slices, float vTop, float vBottom) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    const int n = static_cast<int>(rings.size());
    for (int i = 0; i < n; ++i) {
        const Ring& r = rings[static_cast<std::size_t>(i)];
        for (int j = 0; j <= slices; ++j) {
            const float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(slices);
            const float c = std::cos(phi), s = std::sin(phi);
            m.vertices.emplace_back(r.radius * c, r.y, r.radius * s);
            m.normals.push_back(glm::normalize(glm::vec3(r.normal.x * c, r.normal.y, r.normal.x * s)));
            // v follows the ring's number, not its height: the wall of a capsule with two cap
            // stacks, between rings 2 and 3 of 0 to 5, runs from 0.6 to 0.4 however long it is.
            const float v =
                n > 1 ? vTop + (vBottom - vTop) * static_cast<float>(i) / static_cast<float>(n - 1) : vTop;
            m.uv.emplace_back(static_cast<float>(j) / static_cast<float>(slices), v);
        }
    }
    const auto row = static_cast<std::uint32_t>(slices + 1);
    for (int i = 0; i + 1 < n; ++i) {
        const bool topPole = rings[static_cast<std::size_t>(i)].radius <= 0.0f;
        const bool bottomPole = rings[static_cast<std::size_t>(i + 1)].radius <= 0.0f;
        for (int j = 0; j < slices; ++j) {
            const std::uint32_t a =
                base + static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(j);
            // a and d lie on the upper ring, b and c below them.
            const std::uint32_t b = a + row, c = b + 1, d = a + 1;
            // At a bottom pole b and c coincide, at a top pole a and d do, so the triangle holding
            // both is left out. The sphere above gets 10 * (2 * 8 - 2) = 140 triangles.
            if (!bottomPole) m.triangles.insert(m.triangles.end(), {a, c, b});
            if (!topPole) m.triangles.insert(m.triangles.end(), {a, d, c});
        }
    }
}

// A flat disc at height y facing up (+y) or down.
void Disc(Mesh& m, float radius, float y, bool up, int slices) {
    // The disc has its own rim vertices with vertical normals, so the edge to a cylinder's wall
    // stays sharp.
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.emplace_back(0.0f, y, 0.0f);
    m.normals.emplace_back(0.0f, up ? 1.0f : -1.0f, 0.0f);
    m.uv.emplace_back(0.5f, 0.5f);
    for (int j = 0; j <= slices; ++j) {
        const float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(slices);
        m.vertices.emplace_back(radius * std::cos(phi), y, radius * std::sin(phi));
        m.normals.emplace_back(0.0f, up ? 1.0f : -1.0f, 0.0f);
        m.uv.emplace_back(0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi));
    }
    for (int j = 0; j < slices; ++j) {
        const std::uint32_t p = centre + 1 + static_cast<std::uint32_t>(j), q = p + 1;
        // The angle runs from +x to +z, which is clockwise seen from above, so the upward disc
        // takes its rim points in reverse.
        if (up)
            m.triangles.insert(m.triangles.end(), {centre, q, p});
        else
            m.triangles.insert(m.triangles.end(), {centre, p, q});
    }
}

}  // namespace

std::shared_ptr<Mesh> Mesh::CreateBox(glm::vec3 size) {
    auto m = std::make_shared<Mesh>("Cube");
    const glm::vec3 h = size * 0.5f;
    // Each face: its normal and two edge directions whose cross product is the normal.
    struct Face {
        glm::vec3 n, u, v;
    };
    const std::array<Face, 6> faces{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                     {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                     {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                                     {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                     {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                                     {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}}};
    for (const Face& f : faces) {
        const auto base = static_cast<std::uint32_t>(m->vertices.size());
        // Multiplying by h stretches each axis to its half size. For size (2, 4, 6) the +x face
        // has centre (1, 0, 0) and edges (0, 2, 0) and (0, 0, 3), so its first corner is (1, -2,
        // -3).
        const glm::vec3 c = f.n * h, u = f.u * h, v = f.v * h;
        const glm::vec3 corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            m->vertices.push_back(corners[i]);
            m->normals.push_back(f.n);
            m->uv.push_back(uvs[i]);
        }
        m->triangles.insert(m->triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::CreateSphere(float radius, int slices, int stacks) {
    slices = std::max(slices, 3);
    stacks = std::max(stacks, 2);
    auto m = std::make_shared<Mesh>("Sphere");
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        const float theta = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(stacks);
        // The sine of pi is not exactly 0 in floating point, so both poles are set to 0 by hand
        // for Lathe to recognise them.
        const float s = (i == 0 || i == stacks) ? 0.0f : std::sin(theta);
        rings.push_back({radius * s, radius * std::cos(theta), {s, std::cos(theta)}});
    }
    Lathe(*m, rings, slices, 1.0f, 0.0f);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::CreateCapsule(float radius, float height, int slices, int capStacks) {
    slices = std::max(slices, 3);
    capStacks = std::max(capStacks, 1);
    auto m = std::make_shared<Mesh>("Capsule");
    // The height includes the caps: 0.23 with radius 0.055 leaves 0.115 - 0.055 = 0.06. A height
    // below two radii gives a plain sphere, taller than asked for.
    const float half = std::max(height * 0.5f - radius, 0.0f);  // half the straight part
    std::vector<Ring> rings;
    for (int k = 0; k <= capStacks; ++k) {
        const float theta = glm::half_pi<float>() * static_cast<float>(k) / static_cast<float>(capStacks);
        const float s = k == 0 ? 0.0f : std::sin(theta);
        rings.push_back({radius * s, half + radius * std::cos(theta), {s, std::cos(theta)}});
    }
    // The lower cap starts at the equator again, so there are two rings of full radius, at +half
    // and -half, and the band between them is the straight wall.
    for (int k = 0; k <= capStacks; ++k) {
        const float theta = glm::half_pi<float>() +
                            glm::half_pi<float>() * static_cast<float>(k) / static_cast<float>(capStacks);
        const float s = k == capStacks ? 0.0f : std::sin(theta);
        rings.push_back({radius * s, -half + radius * std::cos(theta), {s, std::cos(theta)}});
    }
    Lathe(*m, rings, slices, 1.0f, 0.0f);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::CreateCylinder(float radius, float height, int slices) {
    slices = std::max(slices, 3);
    auto m = std::make_shared<Mesh>("Cylinder");
    const float h = height * 0.5f;
    // Both rings have purely radial normals, which shades the wall as round but not towards the
    // caps.
    Lathe(*m, {{radius, h, {1, 0}}, {radius, -h, {1, 0}}}, slices, 1.0f, 0.0f);
    Disc(*m, radius, h, true, slices);
    Disc(*m, radius, -h, false, slices);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::CreatePlane(glm::vec2 size, int divisions) {
    divisions = std::max(divisions, 1);
    auto m = std::make_shared<Mesh>("Plane");
    const auto row = static_cast<std::uint32_t>(divisions + 1);
    for (int k = 0; k <= divisions; ++k) {
        for (int i = 0; i <= divisions; ++i) {
            const float fx = static_cast<float>(i) / static_cast<float>(divisions);
            const float fz = static_cast<float>(k) / static_cast<float>(divisions);
            m->vertices.emplace_back((fx - 0.5f) * size.x, 0.0f, (fz - 0.5f) * size.y);
            m->normals.emplace_back(0.0f, 1.0f, 0.0f);
            m->uv.emplace_back(fx, fz);
        }
    }
    for (int k = 0; k < divisions; ++k) {
        for (int i = 0; i < divisions; ++i) {
            // With 2 divisions a row has 3 vertices, so the last cell (k = 1, i = 1) has a = 4, ax
            // = 5, az = 7 and azx = 8.
            const std::uint32_t a = static_cast<std::uint32_t>(k) * row + static_cast<std::uint32_t>(i);
            const std::uint32_t az = a + row, azx = az + 1, ax = a + 1;
            m->triangles.insert(m->triangles.end(), {a, az, azx, a, azx, ax});
        }
    }
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::CreateQuad(glm::vec2 size) {
    auto m = std::make_shared<Mesh>("Quad");
    const glm::vec2 h = size * 0.5f;
    m->vertices = {{-h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}, {h.x, -h.y, 0}};
    // The quad stands in the xy plane and faces -z; the index order below agrees with that.
    m->normals.assign(4, glm::vec3(0, 0, -1));
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::Create(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box:
            return CreateBox();
        case PrimitiveType::Sphere:
            return CreateSphere();
        case PrimitiveType::Capsule:
            return CreateCapsule();
        case PrimitiveType::Cylinder:
            return CreateCylinder();
        case PrimitiveType::Plane:
            return CreatePlane();
        case PrimitiveType::Quad:
            return CreateQuad();
    }
    // Reached only by a value outside the enum.
    return CreateBox();
}

// Each mesh is made on first request and then shared, so editing one changes it for all its users;
// Create gives a separate one. The enum value is the index, so a new type needs a larger array.
const std::shared_ptr<Mesh>& Mesh::Builtin(PrimitiveType type) {
    static std::array<std::shared_ptr<Mesh>, 6> cache;
    auto& slot = cache[static_cast<std::size_t>(type)];
    if (!slot) slot = Create(type);
    return slot;
}

}  // namespace engine
