#pragma once
// The Detour side of NavMeshData, shared by the mesh and its builder only.
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/nav/NavMeshData.h"

namespace engine {

struct NavMeshData::Impl {
    ~Impl();
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
};

}  // namespace engine
