/*
 * Converts between the shapes that content names and the shared built-in meshes, both ways through
 * one table.
 */
#include "engine/content_types/MeshShape.h"

namespace engine {

namespace {
// In the order of MeshShape without None, so shape n sits at index n - 1: Capsule is 3, at index
// 2.
constexpr PrimitiveType kPrimitives[] = {PrimitiveType::Box,     PrimitiveType::Sphere,
                                         PrimitiveType::Capsule, PrimitiveType::Cylinder,
                                         PrimitiveType::Plane,   PrimitiveType::Quad};
}

std::shared_ptr<Mesh> MeshOfShape(MeshShape shape) {
    if (shape == MeshShape::None) return nullptr;
    return Mesh::Builtin(kPrimitives[static_cast<int>(shape) - 1]);
}

MeshShape ShapeOfMesh(const Mesh* mesh) {
    if (!mesh) return MeshShape::None;
    for (int i = 0; i < 6; ++i)
        if (Mesh::Builtin(kPrimitives[i]).get() == mesh) return static_cast<MeshShape>(i + 1);
    return MeshShape::None;
}

}  // namespace engine
