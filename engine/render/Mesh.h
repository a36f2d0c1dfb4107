#pragma once
// Triangle meshes on the CPU: positions, normals, texture coordinates, vertex colours and
// indices. The GL renderer uploads a mesh when it first draws it and again whenever its
// version changes; the null renderer only reads the counts.
//
// Winding: a triangle (a, b, c) faces where (b - a) x (c - a) points; every primitive here
// faces outwards.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"

namespace engine {

struct GpuResource;

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& name() const { return name_; }
    void name(std::string v) { name_ = std::move(v); }

    // Vertex streams; colours and uvs may be left empty (white, zero).
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    std::vector<Color> colors;
    std::vector<std::uint32_t> triangles;  // three indices a triangle

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int indexCount() const { return static_cast<int>(triangles.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

    // Call after editing the streams: bumps the version and refreshes the bounds.
    void MarkChanged();
    std::uint32_t version() const { return version_; }
    void Clear();

    // Local bounds: box and the sphere around its centre (used for culling).
    glm::vec3 boundsMin() const { return boundsMin_; }
    glm::vec3 boundsMax() const { return boundsMax_; }
    glm::vec3 boundsCenter() const { return (boundsMin_ + boundsMax_) * 0.5f; }
    float boundsRadius() const { return boundsRadius_; }

    // Flat normals from the triangles (each vertex gets the average of its faces).
    void RecalculateNormals();
    // Appends another mesh moved by `m` (normals by its rotation part).
    void Append(const Mesh& other, const glm::mat4& m = glm::mat4(1.0f));

    // New primitives, sized as the engine's defaults: a 1 m box, a 1 m diameter sphere, a 2 m
    // tall capsule and cylinder of 1 m diameter, a 10 x 10 m plane facing up, a 1 m quad facing -z.
    static std::shared_ptr<Mesh> CreateBox(glm::vec3 size = glm::vec3(1.0f));
    static std::shared_ptr<Mesh> CreateSphere(float radius = 0.5f, int slices = 16, int stacks = 12);
    static std::shared_ptr<Mesh> CreateCapsule(float radius = 0.5f, float height = 2.0f, int slices = 12,
                                               int capStacks = 4);
    static std::shared_ptr<Mesh> CreateCylinder(float radius = 0.5f, float height = 2.0f, int slices = 16);
    static std::shared_ptr<Mesh> CreatePlane(glm::vec2 size = glm::vec2(10.0f), int divisions = 10);
    static std::shared_ptr<Mesh> CreateQuad(glm::vec2 size = glm::vec2(1.0f));
    static std::shared_ptr<Mesh> Create(PrimitiveType type);
    // One shared mesh of each primitive, so every renderer of "the cube" batches together.
    static const std::shared_ptr<Mesh>& Builtin(PrimitiveType type);

    // The renderer's handle to the uploaded copy.
    std::shared_ptr<GpuResource> gpu;

private:
    std::string name_ = "Mesh";
    std::uint32_t version_ = 0;
    glm::vec3 boundsMin_{0.0f};
    glm::vec3 boundsMax_{0.0f};
    float boundsRadius_ = 0.0f;
};

}  // namespace engine
