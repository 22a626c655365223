#pragma once
// Internal: the crowd that steers the agents over the navmesh each frame: path corridors, local
// boundaries, neighbours, steering, velocity sampling, integration and collision resolving.
//
// Why our own and not the navigation library's crowd: the library keeps everything about an
// agent in one record of about 600 bytes and walks the whole array a dozen times a step. With
// 800 units a side the records are a megabyte, the size of a core's second-level cache, so each
// pass streams them again, and every neighbour read lands on a cold line. Here what agents read
// of each other (position and radius: 16 bytes; height; velocities) is packed apart from what one
// agent reads of itself, and the path and boundary are a third, cold array, so that the passes
// over neighbours (their search, avoidance, collisions) stay within the cache.
//
// The movement is the library crowd's to the bit: the same corridor, boundary, avoidance sampler
// and path queue (the library's own parts), a neighbour grid that answers as the library's does,
// the same order of the same arithmetic. A test steps both crowds side by side and compares every
// agent every frame. Not kept from the library crowd: off-mesh connections (our meshes have none),
// per-agent update flags (every agent anticipates turns, optimises its path, avoids and separates),
// several query filters and avoidance settings (there is one of each).
#include <memory>
#include <span>
#include <vector>

#include <DetourLocalBoundary.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>
#include <DetourPathCorridor.h>
#include <DetourPathQueue.h>
#include <glm/vec3.hpp>

#include "engine/nav/CrowdGrid.h"

namespace engine {

struct CrowdAgentParams {
    float radius = 0;
    float height = 0;
    float maxAcceleration = 0;
    float maxSpeed = 0;
    float collisionQueryRange = 0;  // how far neighbours and walls are looked for
    float pathOptimizationRange = 0;
    float separationWeight = 0;
};

enum class CrowdTarget : unsigned char {
    None,             // no destination: the agent only keeps out of others' way
    Failed,           // the destination could not be reached
    Valid,            // walking a path to it
    Requesting,       // planned at the next step
    WaitingForQueue,  // a partial path; the full one is waiting for the path queue
    WaitingForPath,   // the path queue is planning the full path
};

struct CrowdNeighbour {
    int slot;    // the neighbour's slot
    float dist;  // squared flat distance
};

// How the game's agents avoid each other: medium quality adaptive sampling, good avoidance at a
// cost that suits hundreds of agents.
dtObstacleAvoidanceParams CrowdAvoidance();

class Crowd {
public:
    static constexpr int kMaxNeighbours = 6;
    static constexpr int kMaxCorners = 4;

    Crowd();
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // Room for `maxAgents`; `maxAgentRadius` sizes the neighbour grid's cells and how far off
    // the mesh a new agent may stand. False when out of memory.
    bool Init(int maxAgents, float maxAgentRadius, dtNavMesh* mesh,
              const dtObstacleAvoidanceParams& avoidance);

    // Puts an agent at the nearest mesh point; its slot, or -1 when every slot is taken.
    int Add(glm::vec3 position, const CrowdAgentParams& params);
    void Remove(int slot);
    void SetParams(int slot, const CrowdAgentParams& params);

    bool RequestMoveTarget(int slot, dtPolyRef ref, glm::vec3 position);
    void ResetMoveTarget(int slot);

    void Update(float dt);

    int Capacity() const { return capacity_; }
    bool Active(int slot) const { return self_[slot].active; }
    const CrowdAgentParams& Params(int slot) const { return self_[slot].params; }
    glm::vec3 Position(int slot) const;
    glm::vec3 Velocity(int slot) const;
    // Replaces the velocity, the desired and the planned one at once (zero stops dead).
    void SetVelocity(int slot, glm::vec3 velocity);
    CrowdTarget Target(int slot) const { return self_[slot].target; }
    // The next corners of the path (the last may be its end: DT_STRAIGHTPATH_END).
    int CornerCount(int slot) const { return route_[slot].ncorners; }
    glm::vec3 Corner(int slot, int i) const;
    unsigned char CornerFlags(int slot, int i) const { return route_[slot].cornerFlags[i]; }
    // Nearest first, found at the last step.
    std::span<const CrowdNeighbour> Neighbours(int slot) const {
        return {self_[slot].neis, static_cast<std::size_t>(self_[slot].nneis)};
    }

private:
    // What neighbours read of each other, packed: where they stand and how wide they are (what
    // every pass over neighbours reads), how tall (the search), how they move (avoidance).
    struct Spot {
        float pos[3];
        float radius;
    };
    struct Motion {
        float vel[3];
        float dvel[3];  // desired velocity
    };
    // What only the agent itself reads each step. Whether its boundary still holds and how many
    // walls it has are copied here from its Route, so that an agent in the open (most of a
    // fight) leaves its Route's boundary unread; UpdateBoundary and ResetBoundary keep the copy.
    struct Self {
        CrowdAgentParams params;
        float nvel[3];  // the velocity avoidance chose
        float disp[3];  // this collision iteration's push
        float desiredSpeed;
        float replanTime;  // seconds since the path was last planned
        bool active;
        bool walking;  // on the mesh (else it waits where it is)
        CrowdTarget target;
        bool boundaryValid;   // its Route's boundary.isValid()
        unsigned char walls;  // its Route's boundary.getSegmentCount()
        int nneis;
        CrowdNeighbour neis[kMaxNeighbours];
    };
    // The path and what is planned: read once or twice a step. On a line of its own, so that the
    // corridor's head and the boundary's centre (what every agent's step reads) share one.
    struct alignas(64) Route {
        dtPathCorridor corridor;
        dtLocalBoundary boundary;
        float cornerVerts[kMaxCorners * 3];
        unsigned char cornerFlags[kMaxCorners];
        dtPolyRef cornerPolys[kMaxCorners];
        int ncorners = 0;
        dtPolyRef targetRef = 0;
        float targetPos[3] = {0, 0, 0};
        dtPathQueueRef pathRequest = DT_PATHQ_INVALID;
        bool replan = false;
        float topologyTime = 0;
    };

    void CheckPaths(float dt);
    void PlanRequestedPaths();
    void OptimizeTopology();
    void FindNeighbours();
    void Steer();
    void PlanVelocities();
    void Integrate(float dt);
    void ResolveCollisions();
    void MoveAlongMesh();
    void RequestReplan(int slot);
    void ResetBoundary(int slot);
    void UpdateBoundary(int slot);
    int FindNeighbours(int slot);

    int capacity_ = 0;
    float placementExtents_[3] = {0, 0, 0};
    std::vector<Spot> spot_;
    std::vector<float> height_;
    std::vector<Motion> motion_;
    std::vector<Self> self_;
    std::unique_ptr<Route[]> route_;
    std::vector<int> active_;  // slots in use, ascending, gathered each step
    std::vector<dtPolyRef> pathMerge_;
    int topologyQueued_ = -1;  // the agent due for straightening this step, or -1
    dtObstacleAvoidanceParams avoidance_{};
    dtQueryFilter filter_;
    dtPathQueue pathQueue_;
    CrowdGrid grid_;
    dtObstacleAvoidanceQuery* avoid_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
};

}  // namespace engine
