#pragma once
// Internal: the built navmesh, its query object and the crowd, plus the enabled agents. One per
// process, created on first use, emptied by FrameLoop::Reset. No promises beyond this module.
//
// Most of a large fight stands still, and an agent's object, its transform and the agent itself
// are cold lines by the time the crowd has stepped. So what the frame needs of every agent (is it
// in the crowd, was its object moved, does it stand where it was put, would AfterMove do anything)
// is kept packed here, and a standing agent costs no read of its objects. Who keeps it in step:
// Join and Leave (the slot), the agent's transform through the agent (moved), Step (where it was
// put) and the agent's setters through Publish (its arrival and turning).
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
    // The agent's transform may have changed since the agent last read it.
    void Moved(int slot) { placed_[static_cast<std::size_t>(slot)].moved = true; }
    // The agent's destination, stopping or turning changed.
    void Publish(const NavMeshAgent& agent);

    // Nearest mesh point to `point` within the half extents; polyRef 0 when none.
    bool Nearest(glm::vec3 point, glm::vec3 halfExtents, glm::vec3& hit,
                 unsigned int* polyRef = nullptr) const;
    float PathLength(glm::vec3 from, glm::vec3 to) const;

    Crowd* crowd() const { return crowd_; }
    dtNavMesh* mesh() const { return mesh_; }
    float AgentRadiusLimit() const { return maxAgentRadius_; }

private:
    struct Enabled {
        NavMeshAgent* agent;
        int slot;  // the agent's crowdIndex_, set with it by Join, Leave and Clear
    };
    // What Step reads of an agent each frame, by crowd slot.
    struct Placed {
        glm::vec3 putAt{0};  // the crowd's position the object was last put at
        bool moved = true;   // its transform changed since the agent last read it (told by it)
        bool asPut = false;  // the object stands exactly where the agent last put it
        bool idle = true;    // no arrival to watch: AfterMove only turns the object
        bool turns = false;  // the agent turns its object towards its motion
    };

    NavCrowd();
    void Step();
    bool Join(Enabled& entry);
    void Leave(Enabled& entry);
    std::vector<Enabled>::iterator Find(const NavMeshAgent& agent);

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    Crowd* crowd_ = nullptr;
    dtQueryFilter* filter_ = nullptr;
    float maxAgentRadius_ = 0;     // of the current crowd
    std::vector<Enabled> agents_;  // enabled agents, in the order they were enabled
    std::vector<Placed> placed_;   // sized with the crowd
    Subscription navigationPhase_;
    Subscription reset_;
};

}  // namespace engine
