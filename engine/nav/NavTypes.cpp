/*
 * Ties the text names of the two navigation components' fields to their C++ members, and gives the
 * app one call that puts both types to use.
 */
#include "engine/nav/NavTypes.h"

#include "engine/content/Registry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWalkable.h"

namespace engine {

// The quoted name is apart from the member pointer, so a member can be renamed in C++ while its
// quoted name stays as it was.
THRONG_COMPONENT(NavWalkable, field("walkable", &NavWalkable::walkable),
                 field("useBox", &NavWalkable::useBox), field("center", &NavWalkable::center),
                 field("size", &NavWalkable::size), field("triangles", &NavWalkable::triangles));

THRONG_COMPONENT(NavMeshAgent, field("speed", &NavMeshAgent::speed),
                 field("angularSpeed", &NavMeshAgent::angularSpeed),
                 field("acceleration", &NavMeshAgent::acceleration),
                 field("stoppingDistance", &NavMeshAgent::stoppingDistance),
                 field("autoBraking", &NavMeshAgent::autoBraking), field("radius", &NavMeshAgent::radius),
                 field("height", &NavMeshAgent::height), field("baseOffset", &NavMeshAgent::baseOffset),
                 field("separation", &NavMeshAgent::separation));

void RegisterNavTypes() {
    THRONG_USE(NavWalkable);
    THRONG_USE(NavMeshAgent);
}

}  // namespace engine
