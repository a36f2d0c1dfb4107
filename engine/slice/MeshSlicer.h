#pragma once
// Cutting a mesh by a plane into two closed hulls.
//
// The cut splits every triangle the plane crosses (positions, normals, uvs and colours are
// interpolated along the cut edges) and closes each side with a cap: the outlines where the
// surface meets the plane, triangulated in the plane. Concave outlines, several outlines (a
// model made of several closed parts) and outlines inside outlines (a ring cut across gives a
// cap with a hole) all work. Vertices lying on the plane and meshes whose faces do not share
// vertices (a box with a vertex per face corner) are fine; a closed input gives closed halves.
//
// Two levels:
// - mesh level: `Slice(mesh, plane)` returns the two hulls' meshes, or nothing when the plane
//   misses (no face crosses it: every vertex lies on one side of it or on it, or it runs
//   between separate parts);
// - scene level: `Slice(object, worldPoint, worldNormal, crossSection)` cuts a scene object's
//   look (its mesh renderer, and the mesh renderers of its direct children that have no
//   collider of their own, such as the cap pieces of an earlier cut), and the returned hull
//   makes the two halves as new scene objects with `CreateLowerHull` / `CreateUpperHull`.
//   `AddHullBody` gives a half a rigid body and a convex collider. `SliceIntoHalves` does it
//   all in one call.
//
// "Lower" is the side the plane's normal points away from, "upper" the side it points to.
//
//     if (auto hull = engine::Slice(*target, planePoint, planeNormal, cutFace)) {
//         engine::GameObject* lower = hull->CreateLowerHull(*target, cutFace);
//         engine::GameObject* upper = hull->CreateUpperHull(*target, cutFace);
//         engine::AddHullBody(*lower);   // then a layer, a push, ... as the game wants
//         engine::AddHullBody(*upper);
//         engine::Destroy(target);
//     }
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"

namespace engine {

class GameObject;
class Material;
class Mesh;

// A plane through `point` facing `normal` (any length but zero).
struct SlicePlane {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

// One piece of a hull's surface, drawn with one material.
struct HullPiece {
    std::shared_ptr<Mesh> mesh;
    // The material of the input piece it came from; for the cap, the cross-section material
    // given to the scene-level cut (null at mesh level: the caller picks one).
    std::shared_ptr<Material> material;
    Color color = colors::white;  // the renderer tint it was drawn with
    bool cap = false;             // made by this cut
};

// One side of a cut.
struct Hull {
    // The input's pieces that reach this side, in input order, then the cap (when the cut has
    // outlines). Pieces share one space: the cut mesh's, or the cut object's local space.
    std::vector<HullPiece> pieces;

    // The cap made by this cut, or null when the surface met the plane in no closed outline.
    const Mesh* cap() const;
    // Every piece's surface (cap included) as one mesh; no materials.
    std::shared_ptr<Mesh> Combined() const;
    // All vertex positions of all pieces (what a convex collider is built from).
    std::vector<glm::vec3> Points() const;
    int triangleCount() const;
};

class SlicedHull {
public:
    Hull lower;
    Hull upper;
    int outlines = 0;  // closed outlines on the cut, outer ones and holes together
    int holes = 0;     // outlines that lie inside another one

    // The halves as new scene objects at the original's world pose and scale, in its scene, with
    // its name (+ " lower" / " upper"), tag and layer; the first piece is drawn by the new
    // object's own mesh renderer, further pieces by child objects. A null `crossSection`
    // keeps the cap material the hull already has (the one given to the scene-level cut).
    // The original is left as it is (the caller destroys it).
    GameObject* CreateLowerHull(const GameObject& original,
                                std::shared_ptr<Material> crossSection = nullptr) const;
    GameObject* CreateUpperHull(const GameObject& original,
                                std::shared_ptr<Material> crossSection = nullptr) const;
};

// A mesh to cut with the space it is taken into and the material it is drawn with.
struct SliceSource {
    const Mesh* mesh = nullptr;
    glm::mat4 toSpace{1.0f};
    std::shared_ptr<Material> material;
    Color color = colors::white;
};

// Mesh level: the plane is in the mesh's space. Nothing when the plane misses.
std::optional<SlicedHull> Slice(const Mesh& mesh, const SlicePlane& plane);
// Several pieces cut together, so that outlines running through more than one piece close.
std::optional<SlicedHull> Slice(std::span<const SliceSource> sources, const SlicePlane& plane);

// Scene level: the plane in world space. Nothing when the object has no mesh to cut or the
// plane misses it. The cap pieces get `crossSection`.
std::optional<SlicedHull> Slice(const GameObject& object, const glm::vec3& worldPoint,
                                const glm::vec3& worldNormal, std::shared_ptr<Material> crossSection);

// Whether the scene-level cut finds a mesh to cut on this object.
bool HasSliceableMesh(const GameObject& object);

// A rigid body (interpolated) and a convex collider: the convex hull of the half's vertices,
// cut down to at most `maxHullPoints` points so contacts stay cheap.
void AddHullBody(GameObject& half, int maxHullPoints = 48);

// The whole cut in one call: both halves made (with `AddHullBody` when `withBodies`); the
// original is destroyed. Nothing when the plane misses (the original stays whole).
struct SlicedHalves {
    GameObject* lower = nullptr;
    GameObject* upper = nullptr;
};
std::optional<SlicedHalves> SliceIntoHalves(GameObject& object, const glm::vec3& worldPoint,
                                            const glm::vec3& worldNormal,
                                            std::shared_ptr<Material> crossSection, bool withBodies = true);

}  // namespace engine
