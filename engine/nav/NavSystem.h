#pragma once
// The navigation of one World: its mesh (rebuilt from the enabled NavWalkable pieces whenever
// they change, e.g. when a stage scene loads), and every enabled NavMeshAgent, moved once a
// frame in the after-update phase, i.e. after the scripts' Update and the routines, before
// LateUpdate.
//
// Hundreds of agents stay cheap: a destination that moves a little reuses the path (only its
// end moves) and the full query is redone at most every `repathFrames` frames; new queries are
// spread over frames by `maxQueriesPerFrame`; the push between agents uses a hashed grid.
#include <memory>
#include <vector>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

class NavMeshAgent;
class NavWalkable;
class World;

class NavSystem {
public:
    explicit NavSystem(World* world) : world_(world) {}
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;

    // The current world's navigation, if installed (Find) or installing it (Get).
    static NavSystem* Find();
    static NavSystem& Get();

    NavBuildSettings settings;
    int maxQueriesPerFrame = 256;
    int repathFrames = 15;                           // a moving destination gets a fresh full path this often
    float reuseDistance = 1.0f;                      // a destination moved less than this keeps the path
    glm::vec3 destinationExtents{5.0f, 4.0f, 5.0f};  // how far a destination may be off the mesh

    // The mesh, rebuilt first if the walkable pieces changed. nullptr when there is no ground.
    const std::shared_ptr<NavMeshData>& mesh();
    // Puts a mesh built elsewhere in place (until the walkable pieces change again).
    void SetMesh(std::shared_ptr<NavMeshData> mesh);
    void MarkDirty() { dirty_ = true; }
    void Rebuild();
    // Why the last build gave no mesh (empty when it worked).
    const std::string& buildError() const { return buildError_; }
    int buildCount() const { return buildCount_; }

    // One frame of every agent.
    void Update(float dt);

    int agentCount() const { return static_cast<int>(agents_.size()); }
    int queriesLastFrame() const { return queriesLastFrame_; }
    int pendingQueries() const;

    // Membership; called by the components.
    void AddAgent(NavMeshAgent* a);
    void RemoveAgent(NavMeshAgent* a);
    void AddWalkable(NavWalkable* w);
    void RemoveWalkable(NavWalkable* w);
    void Enqueue(NavMeshAgent* a);
    // Puts an agent on the mesh at its position; false if there is no mesh near it.
    bool Place(NavMeshAgent& a);
    World* world() const { return world_; }

private:
    void RunQuery(NavMeshAgent& a);
    void BuildGrid();
    glm::vec3 Push(const NavMeshAgent& a) const;

    World* world_;
    std::shared_ptr<NavMeshData> mesh_;
    bool dirty_ = false;
    std::string buildError_;
    int buildCount_ = 0;
    std::vector<NavWalkable*> walkables_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshAgent*> queue_;
    // A query's corners are found here and traded with the agent's old list, so the lists'
    // storage goes round the agents instead of being made for every query.
    std::vector<glm::vec3> queryCorners_;
    std::size_t queueHead_ = 0;
    int queriesLastFrame_ = 0;

    // Hashed grid of agent positions, rebuilt each frame for the push.
    std::vector<int> gridHead_;
    std::vector<int> gridNext_;
    float gridCell_ = 1.0f;
    unsigned gridMask_ = 0;
};

// Installs the navigation of `world` (a second call returns the same one). Agents and walkable
// pieces install it themselves when none is there; call it first to change its settings.
NavSystem& InstallNav(World& world);

}  // namespace engine
