#pragma once
// The built-in meshes as content names them ("box", "sphere", ...): a MeshRenderer's "mesh".
#include <memory>

#include "engine/render/Mesh.h"

namespace engine {

enum class MeshShape { None, Box, Sphere, Capsule, Cylinder, Plane, Quad };

// The shared built-in mesh of a shape; null for None.
std::shared_ptr<Mesh> MeshOfShape(MeshShape shape);
// Which built-in mesh `mesh` is; None for any other (or none).
MeshShape ShapeOfMesh(const Mesh* mesh);

}  // namespace engine
