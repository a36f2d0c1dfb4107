/*
 * Forwards ground queries to the mesh the NavSystem holds, fetching it afresh for each call.
 * Without a system or a mesh the hit or path is cleared, so nothing from an earlier query is left
 * in it.
 */
#include "engine/nav/NavMesh.h"

#include "engine/nav/NavSystem.h"

namespace engine {

std::shared_ptr<NavMeshData> NavMesh::current() {
    NavSystem* nav = NavSystem::Find();
    return nav ? nav->mesh() : nullptr;
}

bool NavMesh::SamplePosition(const glm::vec3& source, NavMeshHit& hit, float maxDistance) {
    // Shares ownership, so the mesh lives at least until the query returns.
    auto m = current();
    if (!m) {
        hit = NavMeshHit{};
        return false;
    }
    return m->SamplePosition(source, maxDistance, hit);
}

bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) {
    auto m = current();
    if (!m) {
        path.ClearCorners();
        return false;
    }
    return m->CalculatePath(from, to, path);
}

bool NavMesh::Raycast(const glm::vec3& from, const glm::vec3& to, NavMeshHit& hit) {
    auto m = current();
    if (!m) {
        hit = NavMeshHit{};
        return false;
    }
    return m->Raycast(from, to, hit);
}

}  // namespace engine
