#include "engine/nav/NavWalkable.h"

#include <utility>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"

namespace engine {

void NavWalkable::WorldBoxCorners(glm::vec3 (&corners)[8]) const {
    const glm::mat4 m = transform()->localToWorldMatrix();
    const glm::vec3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        glm::vec3 local =
            center + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        corners[i] = glm::vec3(m * glm::vec4(local, 1.0f));
    }
}

void NavWalkable::AppendWorldTriangles(std::vector<glm::vec3>& out) const {
    if (useBox) {
        glm::vec3 c[8];
        WorldBoxCorners(c);
        // Corner i has x from bit 0, y from bit 1, z from bit 2. Each face is wound so that its
        // normal points out of the box (the top face up), which is what marks it walkable.
        static constexpr int kFaces[6][4] = {
            {2, 6, 7, 3},  // +y
            {0, 1, 5, 4},  // -y
            {1, 3, 7, 5},  // +x
            {0, 4, 6, 2},  // -x
            {4, 5, 7, 6},  // +z
            {0, 2, 3, 1},  // -z
        };
        for (const auto& f : kFaces) {
            out.push_back(c[f[0]]);
            out.push_back(c[f[1]]);
            out.push_back(c[f[2]]);
            out.push_back(c[f[0]]);
            out.push_back(c[f[2]]);
            out.push_back(c[f[3]]);
        }
    }
    if (!triangles.empty()) {
        const glm::mat4 m = transform()->localToWorldMatrix();
        const std::size_t n = triangles.size() / 3 * 3;
        for (std::size_t i = 0; i < n; i += 3) {
            glm::vec3 a(m * glm::vec4(triangles[i], 1.0f));
            glm::vec3 b(m * glm::vec4(triangles[i + 1], 1.0f));
            glm::vec3 c(m * glm::vec4(triangles[i + 2], 1.0f));
            // Ground typed in as a list may be wound either way: walkable ground faces up.
            if (walkable && glm::cross(b - a, c - a).y < 0.0f) std::swap(b, c);
            out.insert(out.end(), {a, b, c});
        }
    }
}

void NavWalkable::OnEnable() {
    if (NavSystem* nav = NavSystem::Find())
        nav->AddWalkable(this);
    else if (World* w = World::Current(); w && !w->quitting())
        InstallNav(*w).AddWalkable(this);
}

void NavWalkable::OnDisable() {
    if (NavSystem* nav = NavSystem::Find()) nav->RemoveWalkable(this);
}

}  // namespace engine
