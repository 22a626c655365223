#pragma once
// Internal: the built navmesh, its query object and the crowd, plus the enabled agents. One per
// process, created on first use, emptied by FrameLoop::Reset. No promises beyond this module.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class Crowd;
class NavMeshAgent;
struct NavMeshSource;

class NavCrowd {
public:
    static NavCrowd& Get();

    bool Build(const NavMeshSource& source);
    void Clear();
    bool Built() const { return mesh_ != nullptr; }

    void Add(NavMeshAgent& agent);
    void Remove(NavMeshAgent& agent);
    // Puts the agent into the crowd at its object's position (snapped). False off the mesh.
    bool Join(NavMeshAgent& agent);
    void Leave(NavMeshAgent& agent);

    // Nearest mesh point to `point` within the half extents; polyRef 0 when none.
    bool Nearest(glm::vec3 point, glm::vec3 halfExtents, glm::vec3& hit,
                 unsigned int* polyRef = nullptr) const;
    float PathLength(glm::vec3 from, glm::vec3 to) const;

    Crowd* crowd() const { return crowd_; }
    dtNavMesh* mesh() const { return mesh_; }
    float AgentRadiusLimit() const { return maxAgentRadius_; }

private:
    NavCrowd();
    void Step();

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    Crowd* crowd_ = nullptr;
    dtQueryFilter* filter_ = nullptr;
    float maxAgentRadius_ = 0;           // of the current crowd
    std::vector<NavMeshAgent*> agents_;  // enabled agents, in the order they were enabled
    Subscription navigationPhase_;
    Subscription reset_;
};

}  // namespace engine
