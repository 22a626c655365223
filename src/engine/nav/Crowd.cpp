#include "engine/nav/Crowd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <DetourCommon.h>

namespace engine {
namespace {

constexpr int kMaxPathPolys = 256;         // a corridor's length
constexpr int kPathQueueNodes = 4096;      // the full planner's search
constexpr int kLocalQueryNodes = 512;      // searches around an agent
constexpr int kPathQueueIterations = 100;  // the full planner's work per step
constexpr int kQuickPathPolys = 32;        // a new destination is first planned this far...
constexpr int kQuickPathIterations = 20;   // ...with this much search, then fully in the queue
constexpr int kMaxPathRequests = 8;        // handed to the queue per step, longest waiting first
constexpr int kPathCheckAhead = 10;        // corridor polygons checked each step
constexpr float kReplanDelay = 1.0f;       // seconds on a partial path before planning again
constexpr float kTopologyInterval = 0.5f;  // seconds between path straightenings of an agent
constexpr int kMaxFound = 32;              // a neighbour search keeps the first this many
constexpr int kMaxWalls = 8;               // wall segments a local boundary holds
constexpr int kCollisionIterations = 4;
constexpr float kCollisionResolveFactor = 0.7f;

// Keeps `queue` ordered by descending `time`, at most `capacity` long; among equal times the
// first inserted stays first.
template <class TimeOf>
int InsertByLongestTime(int* queue, int count, int capacity, int slot, TimeOf timeOf) {
    const float time = timeOf(slot);
    int at = count;
    if (count > 0 && time <= timeOf(queue[count - 1])) {
        if (count >= capacity) return count;
    } else if (count > 0) {
        at = 0;
        while (at < count && time < timeOf(queue[at])) ++at;
        const int moved = std::min(count - at, capacity - at - 1);
        if (moved > 0) std::memmove(queue + at + 1, queue + at, sizeof(int) * moved);
    }
    queue[at] = slot;
    return std::min(count + 1, capacity);
}

// Keeps `neis` ordered by ascending distance, at most Crowd::kMaxNeighbours long; a new one
// goes before those at the same distance, except after the last.
int InsertNearest(CrowdNeighbour* neis, int count, int slot, float dist) {
    int at = count;
    if (count > 0 && dist >= neis[count - 1].dist) {
        if (count >= Crowd::kMaxNeighbours) return count;
    } else if (count > 0) {
        at = 0;
        while (at < count && dist > neis[at].dist) ++at;
        const int moved = std::min(count - at, Crowd::kMaxNeighbours - at - 1);
        if (moved > 0) std::memmove(neis + at + 1, neis + at, sizeof(CrowdNeighbour) * moved);
    }
    neis[at] = {slot, dist};
    return std::min(count + 1, Crowd::kMaxNeighbours);
}

}  // namespace

dtObstacleAvoidanceParams CrowdAvoidance() {
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.4f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 1;
    return p;
}

Crowd::Crowd() = default;

Crowd::~Crowd() {
    dtFreeObstacleAvoidanceQuery(avoid_);
    dtFreeNavMeshQuery(query_);
}

bool Crowd::Init(int maxAgents, float maxAgentRadius, dtNavMesh* mesh,
                 const dtObstacleAvoidanceParams& avoidance) {
    capacity_ = maxAgents;
    // Wider than an agent: also how far a lost agent is looked for on the mesh.
    placementExtents_[0] = placementExtents_[2] = maxAgentRadius * 2.0f;
    placementExtents_[1] = maxAgentRadius * 1.5f;
    avoidance_ = avoidance;
    spot_.assign(static_cast<std::size_t>(maxAgents), Spot{});
    height_.assign(static_cast<std::size_t>(maxAgents), 0);
    motion_.assign(static_cast<std::size_t>(maxAgents), Motion{});
    self_.assign(static_cast<std::size_t>(maxAgents), Self{});
    active_.reserve(static_cast<std::size_t>(maxAgents));
    pathMerge_.resize(kMaxPathPolys);
    route_ = std::make_unique<Route[]>(static_cast<std::size_t>(maxAgents));
    for (int i = 0; i < maxAgents; ++i)
        if (!route_[i].corridor.init(kMaxPathPolys)) return false;
    // Cells three radii wide: an agent's box lies in at most four.
    grid_.Init(maxAgentRadius * 3, maxAgents);
    avoid_ = dtAllocObstacleAvoidanceQuery();
    query_ = dtAllocNavMeshQuery();
    return avoid_ && avoid_->init(kMaxNeighbours, kMaxWalls) && query_ &&
           dtStatusSucceed(query_->init(mesh, kLocalQueryNodes)) &&
           pathQueue_.init(kMaxPathPolys, kPathQueueNodes, mesh);
}

void Crowd::SetParams(int slot, const CrowdAgentParams& params) {
    self_[slot].params = params;
    spot_[slot].radius = params.radius;
    height_[slot] = params.height;
}

int Crowd::Add(glm::vec3 position, const CrowdAgentParams& params) {
    int slot = 0;
    while (slot < capacity_ && self_[slot].active) ++slot;
    if (slot == capacity_) return -1;
    SetParams(slot, params);
    float nearest[3] = {position.x, position.y, position.z};
    dtPolyRef ref = 0;
    if (dtStatusFailed(
            query_->findNearestPoly(&position.x, placementExtents_, &filter_, &ref, nearest))) {
        dtVcopy(nearest, &position.x);
        ref = 0;
    }
    Route& r = route_[slot];
    r.corridor.reset(ref, nearest);
    ResetBoundary(slot);
    r.topologyTime = 0;
    Self& s = self_[slot];
    s.replanTime = 0;
    Motion& m = motion_[slot];
    s.nneis = 0;
    dtVset(m.dvel, 0, 0, 0);
    dtVset(s.nvel, 0, 0, 0);
    dtVset(m.vel, 0, 0, 0);
    dtVcopy(spot_[slot].pos, nearest);
    s.desiredSpeed = 0;
    s.walking = ref != 0;
    s.target = CrowdTarget::None;
    s.active = true;
    return slot;
}

void Crowd::Remove(int slot) {
    if (slot >= 0 && slot < capacity_) self_[slot].active = false;
}

bool Crowd::RequestMoveTarget(int slot, dtPolyRef ref, glm::vec3 position) {
    if (slot < 0 || slot >= capacity_ || !ref) return false;
    Route& r = route_[slot];
    r.targetRef = ref;
    dtVcopy(r.targetPos, &position.x);
    r.pathRequest = DT_PATHQ_INVALID;
    r.replan = false;
    self_[slot].target = CrowdTarget::Requesting;
    return true;
}

void Crowd::RequestReplan(int slot) {
    Route& r = route_[slot];
    r.pathRequest = DT_PATHQ_INVALID;
    r.replan = true;
    self_[slot].target = r.targetRef ? CrowdTarget::Requesting : CrowdTarget::Failed;
}

void Crowd::ResetBoundary(int slot) {
    route_[slot].boundary.reset();
    self_[slot].boundaryValid = false;
    self_[slot].walls = 0;
}

// The mesh stays as it is while a crowd steers on it (a new mesh comes with a new crowd), so
// polygons that passed the filter when the boundary gathered them pass it at every later step:
// the boundary's validity is settled here, once.
void Crowd::UpdateBoundary(int slot) {
    Self& s = self_[slot];
    Route& r = route_[slot];
    r.boundary.update(r.corridor.getFirstPoly(), spot_[slot].pos, s.params.collisionQueryRange,
                      query_, &filter_);
    s.boundaryValid = r.boundary.isValid(query_, &filter_);
    s.walls = static_cast<unsigned char>(r.boundary.getSegmentCount());
}

void Crowd::ResetMoveTarget(int slot) {
    if (slot < 0 || slot >= capacity_) return;
    Route& r = route_[slot];
    r.targetRef = 0;
    dtVset(r.targetPos, 0, 0, 0);
    dtVset(motion_[slot].dvel, 0, 0, 0);
    r.pathRequest = DT_PATHQ_INVALID;
    r.replan = false;
    self_[slot].target = CrowdTarget::None;
}

glm::vec3 Crowd::Position(int slot) const {
    const float* p = spot_[slot].pos;
    return {p[0], p[1], p[2]};
}

glm::vec3 Crowd::Velocity(int slot) const {
    const float* v = motion_[slot].vel;
    return {v[0], v[1], v[2]};
}

void Crowd::SetVelocity(int slot, glm::vec3 velocity) {
    dtVcopy(motion_[slot].vel, &velocity.x);
    dtVcopy(self_[slot].nvel, &velocity.x);
    dtVcopy(motion_[slot].dvel, &velocity.x);
}

glm::vec3 Crowd::Corner(int slot, int i) const {
    const float* c = &route_[slot].cornerVerts[i * 3];
    return {c[0], c[1], c[2]};
}

void Crowd::Update(float dt) {
    active_.clear();
    for (int slot = 0; slot < capacity_; ++slot)
        if (self_[slot].active) active_.push_back(slot);
    CheckPaths(dt);
    PlanRequestedPaths();
    OptimizeTopology();
    grid_.Clear();
    for (std::size_t i = 0; i < active_.size(); ++i) {
        const Spot& b = spot_[active_[i]];
        grid_.Add(static_cast<std::uint16_t>(i), b.pos[0] - b.radius, b.pos[2] - b.radius,
                  b.pos[0] + b.radius, b.pos[2] + b.radius);
    }
    grid_.Build();
    FindNeighbours();
    Steer();
    PlanVelocities();
    Integrate(dt);
    ResolveCollisions();
    MoveAlongMesh();
}

// An agent off the mesh is put back on it (or waits off it); a destination that left the mesh
// is found again; a path whose next polygons are gone, or that ended short of its destination a
// while ago, is planned again. Also times each agent's next path straightening.
void Crowd::CheckPaths(float dt) {
    topologyQueued_ = -1;
    for (int slot : active_) {
        Self& s = self_[slot];
        if (!s.walking) continue;
        Route& r = route_[slot];
        Spot& b = spot_[slot];
        s.replanTime += dt;
        bool replan = false;
        dtPolyRef agentRef = r.corridor.getFirstPoly();
        float agentPos[3];
        dtVcopy(agentPos, b.pos);
        if (!query_->isValidPolyRef(agentRef, &filter_)) {
            float nearest[3];
            dtVcopy(nearest, agentPos);
            agentRef = 0;
            query_->findNearestPoly(b.pos, placementExtents_, &filter_, &agentRef, nearest);
            dtVcopy(agentPos, nearest);
            if (!agentRef) {
                r.corridor.reset(0, agentPos);
                ResetBoundary(slot);
                s.walking = false;
                continue;
            }
            // Only the first polygon is mended: the rest helps the new plan.
            r.corridor.fixPathStart(agentRef, agentPos);
            ResetBoundary(slot);
            dtVcopy(b.pos, agentPos);
            replan = true;
        }
        if (s.target == CrowdTarget::None) continue;
        if (s.target != CrowdTarget::Failed) {
            if (!query_->isValidPolyRef(r.targetRef, &filter_)) {
                float nearest[3];
                dtVcopy(nearest, r.targetPos);
                r.targetRef = 0;
                query_->findNearestPoly(r.targetPos, placementExtents_, &filter_, &r.targetRef,
                                        nearest);
                dtVcopy(r.targetPos, nearest);
                replan = true;
            }
            if (!r.targetRef) {
                r.corridor.reset(agentRef, agentPos);
                s.target = CrowdTarget::None;
            }
        }
        if (!r.corridor.isValid(kPathCheckAhead, query_, &filter_)) replan = true;
        if (s.target == CrowdTarget::Valid && s.replanTime > kReplanDelay &&
            r.corridor.getPathCount() < kPathCheckAhead && r.corridor.getLastPoly() != r.targetRef)
            replan = true;
        if (replan && s.target != CrowdTarget::None) RequestReplan(slot);
        // Path planning below changes no agent to or from having a destination, so the agent
        // due for straightening is chosen here, while its record is at hand.
        if (s.target == CrowdTarget::None) continue;
        r.topologyTime += dt;
        if (r.topologyTime >= kTopologyInterval)
            InsertByLongestTime(&topologyQueued_, topologyQueued_ < 0 ? 0 : 1, 1, slot,
                                [this](int i) { return route_[i].topologyTime; });
    }
}

void Crowd::PlanRequestedPaths() {
    int queue[kMaxPathRequests];
    int queued = 0;
    for (int slot : active_) {
        Self& s = self_[slot];
        if (!s.walking || s.target == CrowdTarget::None) continue;
        Route& r = route_[slot];
        if (s.target == CrowdTarget::Requesting) {
            const dtPolyRef* path = r.corridor.getPath();
            const int npath = r.corridor.getPathCount();
            float reqPos[3];
            dtPolyRef reqPath[kQuickPathPolys];
            int reqCount = 0;
            // A short search towards the destination sets the agent off at once.
            query_->initSlicedFindPath(path[0], r.targetRef, spot_[slot].pos, r.targetPos,
                                       &filter_);
            query_->updateSlicedFindPath(kQuickPathIterations, nullptr);
            // A new plan of the same destination keeps what it can of the path walked so far.
            const dtStatus status =
                r.replan ? query_->finalizeSlicedFindPathPartial(path, npath, reqPath, &reqCount,
                                                                 kQuickPathPolys)
                         : query_->finalizeSlicedFindPath(reqPath, &reqCount, kQuickPathPolys);
            if (!dtStatusFailed(status) && reqCount > 0) {
                if (reqPath[reqCount - 1] != r.targetRef) {
                    // Short of the destination: aim at the nearest point of the last polygon.
                    if (dtStatusFailed(query_->closestPointOnPoly(reqPath[reqCount - 1],
                                                                  r.targetPos, reqPos, nullptr)))
                        reqCount = 0;
                } else {
                    dtVcopy(reqPos, r.targetPos);
                }
            } else {
                reqCount = 0;
            }
            if (!reqCount) {
                dtVcopy(reqPos, spot_[slot].pos);
                reqPath[0] = path[0];
                reqCount = 1;
            }
            r.corridor.setCorridor(reqPos, reqPath, reqCount);
            ResetBoundary(slot);
            if (reqPath[reqCount - 1] == r.targetRef) {
                s.target = CrowdTarget::Valid;
                s.replanTime = 0;
            } else {
                s.target = CrowdTarget::WaitingForQueue;
            }
        }
        if (s.target == CrowdTarget::WaitingForQueue)
            queued = InsertByLongestTime(queue, queued, kMaxPathRequests, slot,
                                         [this](int i) { return self_[i].replanTime; });
    }
    for (int i = 0; i < queued; ++i) {
        Route& r = route_[queue[i]];
        r.pathRequest = pathQueue_.request(r.corridor.getLastPoly(), r.targetRef,
                                           r.corridor.getTarget(), r.targetPos, &filter_);
        if (r.pathRequest != DT_PATHQ_INVALID) self_[queue[i]].target = CrowdTarget::WaitingForPath;
    }
    pathQueue_.update(kPathQueueIterations);

    for (int slot : active_) {
        Self& s = self_[slot];
        if (s.target != CrowdTarget::WaitingForPath) continue;
        Route& r = route_[slot];
        dtStatus status = pathQueue_.getRequestStatus(r.pathRequest);
        if (dtStatusFailed(status)) {
            r.pathRequest = DT_PATHQ_INVALID;
            s.target = r.targetRef ? CrowdTarget::Requesting : CrowdTarget::Failed;
            s.replanTime = 0;
            continue;
        }
        if (!dtStatusSucceed(status)) continue;
        // The full path starts where the partial one being walked ends: join them.
        const dtPolyRef* path = r.corridor.getPath();
        const int npath = r.corridor.getPathCount();
        float targetPos[3];
        dtVcopy(targetPos, r.targetPos);
        dtPolyRef* res = pathMerge_.data();
        int nres = 0;
        status = pathQueue_.getPathResult(r.pathRequest, res, &nres, kMaxPathPolys);
        bool valid = !dtStatusFailed(status) && nres > 0;
        if (valid && path[npath - 1] != res[0]) valid = false;
        if (valid) {
            if (npath > 1) {
                if ((npath - 1) + nres > kMaxPathPolys) nres = kMaxPathPolys - (npath - 1);
                std::memmove(res + npath - 1, res, sizeof(dtPolyRef) * nres);
                std::memcpy(res, path, sizeof(dtPolyRef) * (npath - 1));
                nres += npath - 1;
                // Drop there-and-back steps where the two paths meet.
                for (int j = 1; j + 1 < nres; ++j) {
                    if (res[j - 1] != res[j + 1]) continue;
                    std::memmove(res + (j - 1), res + (j + 1),
                                 sizeof(dtPolyRef) * (nres - (j + 1)));
                    nres -= 2;
                    j = std::max(j - 2, 0);
                }
            }
            if (res[nres - 1] != r.targetRef) {
                float nearest[3];
                if (dtStatusSucceed(
                        query_->closestPointOnPoly(res[nres - 1], targetPos, nearest, nullptr)))
                    dtVcopy(targetPos, nearest);
                else
                    valid = false;
            }
        }
        if (valid) {
            r.corridor.setCorridor(targetPos, res, nres);
            ResetBoundary(slot);
            s.target = CrowdTarget::Valid;
        } else {
            s.target = CrowdTarget::Failed;
        }
        s.replanTime = 0;
    }
}

void Crowd::OptimizeTopology() {
    if (topologyQueued_ < 0) return;
    Route& r = route_[topologyQueued_];
    r.corridor.optimizePathTopology(query_, &filter_);
    r.topologyTime = 0;
}

int Crowd::FindNeighbours(int slot) {
    Self& s = self_[slot];
    const float* pos = spot_[slot].pos;
    const float height = height_[slot];
    const float range = s.params.collisionQueryRange;
    std::uint16_t ids[kMaxFound];
    const int found =
        grid_.Query(pos[0] - range, pos[2] - range, pos[0] + range, pos[2] + range, ids, kMaxFound);
    // In a large fight which of the found are near, and where each ranks, follows no pattern a
    // processor learns: each wrong guess at a branch costs more than the arithmetic. So the near
    // ones are gathered without branching, and ranked by counting the nearer ones.
    int who[kMaxFound];
    float dist[kMaxFound];
    int nearCount = 0;
    for (int k = 0; k < found; ++k) {
        const int other = active_[ids[k]];
        float diff[3];
        dtVsub(diff, pos, spot_[other].pos);
        const bool level = !(std::fabs(diff[1]) >= (height + height_[other]) / 2.0f);
        diff[1] = 0;
        const float d = dtVlenSqr(diff);
        who[nearCount] = other;
        dist[nearCount] = d;
        nearCount += other != slot && level && !(d > dtSqr(range));
    }
    int rank[kMaxFound];
    bool tie = false;
    for (int i = 0; i < nearCount; ++i) {
        int nearer = 0, same = 0;
        for (int j = 0; j < nearCount; ++j) {
            nearer += dist[j] < dist[i];
            same += dist[j] == dist[i];
        }
        rank[i] = nearer;
        tie |= same > 1;
    }
    if (tie) {
        // Two as near: which comes first depends on the order they were found in.
        int count = 0;
        for (int i = 0; i < nearCount; ++i) count = InsertNearest(s.neis, count, who[i], dist[i]);
        return count;
    }
    CrowdNeighbour ranked[kMaxNeighbours + 1];  // the last takes every one ranked too far
    for (int i = 0; i < nearCount; ++i)
        ranked[std::min(rank[i], kMaxNeighbours)] = {who[i], dist[i]};
    const int count = std::min(nearCount, kMaxNeighbours);
    std::copy(ranked, ranked + count, s.neis);
    return count;
}

// Touches only the packed positions and the neighbour lists, so that at hundreds of agents the
// positions read over and over stay in the cache.
void Crowd::FindNeighbours() {
    for (int slot : active_)
        if (self_[slot].walking) self_[slot].nneis = FindNeighbours(slot);
}

// Per agent: the walls near it, the next corners of its path and the velocity it wants. Each
// reads only the agent's own records and its neighbours' positions, so one pass does all three.
void Crowd::Steer() {
    for (int slot : active_) {
        Self& s = self_[slot];
        if (!s.walking) continue;
        Route& r = route_[slot];
        Spot& b = spot_[slot];
        const float updateThr = s.params.collisionQueryRange * 0.25f;
        if (dtVdist2DSqr(b.pos, r.boundary.getCenter()) > dtSqr(updateThr) || !s.boundaryValid)
            UpdateBoundary(slot);
        if (s.target == CrowdTarget::None) continue;

        r.ncorners = r.corridor.findCorners(r.cornerVerts, r.cornerFlags, r.cornerPolys,
                                            kMaxCorners, query_, &filter_);
        // Straight to the corner after next when it is in sight.
        if (r.ncorners > 0)
            r.corridor.optimizePathVisibility(&r.cornerVerts[std::min(1, r.ncorners - 1) * 3],
                                              s.params.pathOptimizationRange, query_, &filter_);

        // Towards the next corner, already turning for the one after it.
        float dvel[3] = {0, 0, 0};
        if (r.ncorners > 0) {
            float dir0[3], dir1[3];
            dtVsub(dir0, &r.cornerVerts[0], b.pos);
            dtVsub(dir1, &r.cornerVerts[std::min(1, r.ncorners - 1) * 3], b.pos);
            dir0[1] = 0;
            dir1[1] = 0;
            const float len0 = dtVlen(dir0);
            const float len1 = dtVlen(dir1);
            if (len1 > 0.001f) dtVscale(dir1, dir1, 1.0f / len1);
            dvel[0] = dir0[0] - dir1[0] * len0 * 0.5f;
            dvel[1] = 0;
            dvel[2] = dir0[2] - dir1[2] * len0 * 0.5f;
            dtVnormalize(dvel);
        }
        // Slowing down within two radii of the end of the path.
        const float slowDownRadius = s.params.radius * 2;
        float toGoal = slowDownRadius;
        if (r.ncorners > 0 && (r.cornerFlags[r.ncorners - 1] & DT_STRAIGHTPATH_END))
            toGoal =
                std::min(dtVdist2D(b.pos, &r.cornerVerts[(r.ncorners - 1) * 3]), slowDownRadius);
        s.desiredSpeed = s.params.maxSpeed;
        dtVscale(dvel, dvel, s.desiredSpeed * (toGoal / slowDownRadius));

        // Away from neighbours, the nearer the stronger.
        const float separationDist = s.params.collisionQueryRange;
        const float invSeparationDist = 1.0f / separationDist;
        float w = 0;
        float disp[3] = {0, 0, 0};
        for (int j = 0; j < s.nneis; ++j) {
            float diff[3];
            dtVsub(diff, b.pos, spot_[s.neis[j].slot].pos);
            diff[1] = 0;
            const float distSqr = dtVlenSqr(diff);
            if (distSqr < 0.00001f || distSqr > dtSqr(separationDist)) continue;
            const float dist = std::sqrt(distSqr);
            const float weight =
                s.params.separationWeight * (1.0f - dtSqr(dist * invSeparationDist));
            dtVmad(disp, disp, diff, weight / dist);
            w += 1.0f;
        }
        if (w > 0.0001f) {
            dtVmad(dvel, dvel, disp, 1.0f / w);
            const float speedSqr = dtVlenSqr(dvel);
            const float desiredSqr = dtSqr(s.desiredSpeed);
            if (speedSqr > desiredSqr) dtVscale(dvel, dvel, desiredSqr / speedSqr);
        }
        dtVcopy(motion_[slot].dvel, dvel);
    }
}

// The velocity nearest the desired one that keeps clear of neighbours and walls. Reads the
// neighbours' desired velocities, so it waits for every agent's steering.
void Crowd::PlanVelocities() {
    for (int slot : active_) {
        Self& s = self_[slot];
        if (!s.walking) continue;
        const Spot& b = spot_[slot];
        const Motion& m = motion_[slot];
        avoid_->reset();
        for (int j = 0; j < s.nneis; ++j) {
            const int other = s.neis[j].slot;
            avoid_->addCircle(spot_[other].pos, spot_[other].radius, motion_[other].vel,
                              motion_[other].dvel);
        }
        for (int j = 0; j < s.walls; ++j) {
            const float* seg = route_[slot].boundary.getSegment(j);
            if (dtTriArea2D(b.pos, seg, seg + 3) < 0.0f) continue;  // a wall seen from behind
            avoid_->addSegment(seg, seg + 3);
        }
        avoid_->sampleVelocityAdaptive(b.pos, s.params.radius, s.desiredSpeed, m.vel, m.dvel,
                                       s.nvel, &avoidance_);
    }
}

void Crowd::Integrate(float dt) {
    for (int slot : active_) {
        const Self& s = self_[slot];
        if (!s.walking) continue;
        float* vel = motion_[slot].vel;
        // Turning and speeding up are bounded by the acceleration.
        const float maxDelta = s.params.maxAcceleration * dt;
        float dv[3];
        dtVsub(dv, s.nvel, vel);
        const float ds = dtVlen(dv);
        if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
        dtVadd(vel, vel, dv);
        if (dtVlen(vel) > 0.0001f)
            dtVmad(spot_[slot].pos, spot_[slot].pos, vel, dt);
        else
            dtVset(vel, 0, 0, 0);
    }
}

// Overlapping agents push each other apart, each by a share of the overlap, a few times over.
void Crowd::ResolveCollisions() {
    for (int iter = 0; iter < kCollisionIterations; ++iter) {
        for (int slot : active_) {
            Self& s = self_[slot];
            if (!s.walking) continue;
            const Spot& b = spot_[slot];
            const float* dvel = motion_[slot].dvel;
            dtVset(s.disp, 0, 0, 0);
            float w = 0;
            for (int j = 0; j < s.nneis; ++j) {
                const int other = s.neis[j].slot;
                const Spot& n = spot_[other];
                float diff[3];
                dtVsub(diff, b.pos, n.pos);
                diff[1] = 0;
                float dist = dtVlenSqr(diff);
                if (dist > dtSqr(b.radius + n.radius)) continue;
                dist = std::sqrt(dist);
                float pen = (b.radius + n.radius) - dist;
                if (dist < 0.0001f) {
                    // On top of each other: the two go opposite ways across their motion.
                    if (slot > other)
                        dtVset(diff, -dvel[2], 0, dvel[0]);
                    else
                        dtVset(diff, dvel[2], 0, -dvel[0]);
                    pen = 0.01f;
                } else {
                    pen = (1.0f / dist) * (pen * 0.5f) * kCollisionResolveFactor;
                }
                dtVmad(s.disp, s.disp, diff, pen);
                w += 1.0f;
            }
            if (w > 0.0001f) dtVscale(s.disp, s.disp, 1.0f / w);
        }
        for (int slot : active_)
            if (self_[slot].walking) dtVadd(spot_[slot].pos, spot_[slot].pos, self_[slot].disp);
    }
}

void Crowd::MoveAlongMesh() {
    for (int slot : active_) {
        Self& s = self_[slot];
        if (!s.walking) continue;
        Route& r = route_[slot];
        Spot& b = spot_[slot];
        r.corridor.movePosition(b.pos, query_, &filter_);
        dtVcopy(b.pos, r.corridor.getPos());
        // Without a destination the corridor is just the polygon stood on.
        if (s.target == CrowdTarget::None) r.corridor.reset(r.corridor.getFirstPoly(), b.pos);
    }
}

}  // namespace engine
