/*
 * Builds a navmesh from a flat rectangle with obstacles cut out, answers nearest-point and
 * path-length queries on it, and moves the agents over it. The NavMesh functions forward to the
 * one NavCrowd, which owns the mesh, query, filter and crowd and swaps them only after a whole
 * build has succeeded. An agent stays listed in agents_ with or without a crowd slot: Join gives
 * it one, Leave takes it back, and Step tries again for those without. In the navigation phase
 * Step takes in objects moved by hand, updates the crowd, then writes the new positions to the
 * objects.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/Crowd.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshAgent.h"

namespace engine {
namespace {

// Build sets this flag on the polygons and the query filter asks for it; if the two differed,
// searches would find no polygon.
constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPathPolys = 512;
// The crowd's neighbour grid numbers its entries (up to four an agent) in 16 bits.
constexpr int kMaxCrowdAgents = 16000;
// The first box a nearest-point search looks in, and how near its answer must be to stand. The
// box is higher than wide by more than the largest climb a mesh is built with (0.4), so that
// nothing outside it counts as nearer than kNearBox.x.
const glm::vec3 kNearBox(2, 4, 2);
constexpr float kSureNear = 1;

// Recast objects must go back through their own free functions. With this deleter any early return
// from Build releases what was made so far.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// Returns false so that Build can report and leave in one statement. Its message holds only for
// failures before Build calls Clear.
bool Fail(const char* what) {
    Log::Error("NavMesh.Build: {}; the previous navmesh is kept", what);
    return false;
}

bool Finite(float v) {
    return std::isfinite(v);
}

}  // namespace

NavCrowd& NavCrowd::Get() {
    // Never destroyed: agents outliving static destruction at exit still find it.
    static NavCrowd& crowd = *new NavCrowd;
    return crowd;
}

NavCrowd::NavCrowd() {
    navigationPhase_ = FrameLoop::AddSystem(FramePhase::Navigation, [this] { Step(); });
    reset_ = FrameLoop::OnReset().Subscribe([this] {
        // Clear comes first because it writes -1 into the agents through agents_; with the list
        // emptied earlier they would keep stale slots.
        Clear();
        agents_.clear();
    });
}

void NavCrowd::Clear() {
    // The agents stay listed without a slot, so the next Build can put them into its new crowd.
    for (Enabled& e : agents_) e.slot = e.agent->crowdIndex_ = -1;
    // The crowd was initialised on the mesh, so it goes before it. With nothing built, these calls
    // get null and do nothing.
    delete crowd_;
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    delete filter_;
    crowd_ = nullptr;
    query_ = nullptr;
    mesh_ = nullptr;
    filter_ = nullptr;
}

bool NavCrowd::Build(const NavMeshSource& src) {
    const NavMeshSettings& s = src.settings;
    if (!Finite(src.min.x) || !Finite(src.min.y) || !Finite(src.max.x) || !Finite(src.max.y) ||
        !Finite(src.groundHeight) || src.max.x <= src.min.x || src.max.y <= src.min.y)
        return Fail("the walkable rectangle is empty");
    // Written as negated comparisons so that a NaN setting, for which every comparison is false,
    // is refused too.
    if (!(s.cellSize > 0.01f) || !(s.cellHeight > 0.01f) || !(s.agentRadius >= 0) ||
        !(s.agentHeight > 0) || s.maxAgents <= 0 || s.maxAgents > kMaxCrowdAgents ||
        !(s.maxAgentRadius > 0))
        return Fail("the build settings are out of range");
    const float width = src.max.x - src.min.x, depth = src.max.y - src.min.y;
    // At a cell size of 0.25 this allows sides of up to 5000 units.
    if (width / s.cellSize > 20000 || depth / s.cellSize > 20000)
        return Fail("the rectangle has too many cells for the cell size");

    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = 45;
    // Height and radius round up and climb rounds down, so the voxel grid is never more permissive
    // than the settings. A radius of 0.5 with cells of 0.2 becomes 3 cells, or 0.6; a climb of 0.4
    // with a cell height of 0.25 becomes 1 step.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(0.4f / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas are counted in cells, so their world size follows the cell size: 64 cells of
    // 0.25 by 0.25 cover 4 square units.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6 * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    const float y = src.groundHeight;
    // The bounds leave two cells around the rectangle and a unit below the ground. The rectangle
    // is two-dimensional, so its y is the world's z here and below.
    cfg.bmin[0] = src.min.x - 2 * cfg.cs;
    cfg.bmin[1] = y - 1;
    cfg.bmin[2] = src.min.y - 2 * cfg.cs;
    cfg.bmax[0] = src.max.x + 2 * cfg.cs;
    cfg.bmax[1] = y + s.agentHeight + 1;
    cfg.bmax[2] = src.max.y + 2 * cfg.cs;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    RecastPtr<rcHeightfield> hf(rcAllocHeightfield());
    if (!hf ||
        !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail("out of memory for the heightfield");
    // Two triangles sharing a diagonal make up the ground. Their areas are passed as walkable
    // outright, so no slope test is involved.
    const float verts[] = {src.min.x, y, src.min.y, src.min.x, y, src.max.y,
                           src.max.x, y, src.max.y, src.max.x, y, src.min.y};
    const int tris[] = {0, 1, 2, 0, 2, 3};
    const unsigned char areas[] = {RC_WALKABLE_AREA, RC_WALKABLE_AREA};
    if (!rcRasterizeTriangles(&ctx, verts, 4, tris, areas, 2, *hf, cfg.walkableClimb))
        return Fail("could not rasterize the ground");
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return Fail("could not build the compact heightfield");
    // Obstacles are cut out before the erosion, so agents keep their radius from them too.
    for (const NavObstacle& o : src.obstacles) {
        // Only x and z are checked, since the cut takes no height from the obstacle.
        if (!Finite(o.center.x) || !Finite(o.center.z) || !Finite(o.size.x) || !Finite(o.size.z)) {
            Log::Warning("NavMesh.Build: an obstacle with a non-finite centre or size is skipped");
            continue;
        }
        // The absolute value lets a negative size stand for the same box: a size of (4, 1, -2)
        // gives half extents of (2, 0.5, 1).
        const glm::vec3 h = glm::abs(o.size) * 0.5f;
        float footprint[12];
        const glm::vec3 corners[4] = {
            {-h.x, 0, -h.z}, {-h.x, 0, h.z}, {h.x, 0, h.z}, {h.x, 0, -h.z}};
        for (int i = 0; i < 4; ++i) {
            // The corners lie in the box's middle plane and are rotated before their height is
            // dropped, so a 4 by 2 box turned a quarter about the vertical cuts out 2 by 4.
            glm::vec3 p = o.rotation * corners[i];
            footprint[i * 3 + 0] = o.center.x + p.x;
            footprint[i * 3 + 1] = y;
            footprint[i * 3 + 2] = o.center.z + p.z;
        }
        // The cut runs over the full height of the field, whatever the obstacle's own height: a
        // box hanging far above the ground removes the ground below it too.
        rcMarkConvexPolyArea(&ctx, footprint, 4, y - 1, y + s.agentHeight + 1, RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return Fail("could not erode the walkable area");
    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail("could not build regions");
    RecastPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return Fail("could not build contours");
    RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return Fail("could not build polygons");
    if (pmesh->npolys == 0) return Fail("nothing walkable is left once obstacles are cut out");
    RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh))
        return Fail("could not build the detail mesh");
    // The polygon mesh comes with its flags at zero, which the filter would reject.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = kWalkFlag;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    // Converted back from whole voxels, so the mesh data carries the climb it was really built
    // with: 0.25, not 0.4, at a cell height of 0.25.
    params.walkableClimb = cfg.walkableClimb * cfg.ch;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return Fail("could not create the navmesh data");

    dtNavMesh* mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh takes ownership of data once init succeeds and frees it with
    // the tile, so later failures free only the mesh.
    if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        return Fail("could not initialise the navmesh");
    }
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    auto* crowd = new Crowd;
    if (!query || dtStatusFailed(query->init(mesh, 4096)) ||
        !crowd->Init(s.maxAgents, s.maxAgentRadius, mesh, CrowdAvoidance())) {
        delete crowd;
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        return Fail("could not initialise the crowd");
    }
    // Everything that can fail the build lies above, so the old navmesh is dropped only now. Clear
    // also resets the slots, which belonged to the old crowd and would mean nothing in the new
    // one.
    Clear();
    mesh_ = mesh;
    query_ = query;
    crowd_ = crowd;
    filter_ = new dtQueryFilter;
    filter_->setIncludeFlags(kWalkFlag);
    maxAgentRadius_ = s.maxAgentRadius;
    placed_.assign(static_cast<std::size_t>(s.maxAgents), Placed{});
    // Joining searches the mesh and writes to placed_, so the members above must be set first. An
    // agent that finds no place does not fail the build; Step tries it again.
    for (Enabled& e : agents_) Join(e);
    return true;
}

bool NavCrowd::Nearest(glm::vec3 point, glm::vec3 halfExtents, glm::vec3& hit,
                       unsigned int* polyRef) const {
    // On any false return hit and polyRef are left as they were.
    if (!query_ || !Finite(point.x) || !Finite(point.y) || !Finite(point.z)) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    // A wide box on a large field holds hundreds of polygons, each measured. Most points lie on
    // or beside the mesh, so a small box is asked first. Every polygon outside it is further
    // than kNearBox.x (straight above or below: further than kNearBox.y less the largest climb),
    // so an answer much nearer than that is also the wide box's: the same polygon, the first of
    // the equally near in the same order.
    if (glm::all(glm::greaterThan(halfExtents, kNearBox))) {
        if (dtStatusSucceed(
                query_->findNearestPoly(&point.x, &kNearBox.x, filter_, &ref, nearest)) &&
            ref) {
            const glm::vec3 off = point - glm::vec3(nearest[0], nearest[1], nearest[2]);
            // An answer 0.8 away (0.64 squared) is taken; one 1.5 away (2.25) is dropped and the
            // wide box is searched.
            if (glm::dot(off, off) < kSureNear * kSureNear) {
                hit = {nearest[0], nearest[1], nearest[2]};
                if (polyRef) *polyRef = ref;
                return true;
            }
        }
        ref = 0;
    }
    // Finding nothing still counts as success in Detour and leaves the reference at 0, so both are
    // tested.
    if (dtStatusFailed(query_->findNearestPoly(&point.x, &halfExtents.x, filter_, &ref, nearest)) ||
        !ref)
        return false;
    hit = {nearest[0], nearest[1], nearest[2]};
    if (polyRef) *polyRef = ref;
    return true;
}

float NavCrowd::PathLength(glm::vec3 from, glm::vec3 to) const {
    const glm::vec3 extents(50, 50, 50);
    glm::vec3 a, b;
    dtPolyRef ra = 0, rb = 0;
    // The length runs between the snapped ends and leaves out the way from the given points to the
    // mesh. No route gives -1, which callers must tell apart from 0, the length between two equal
    // points.
    if (!Nearest(from, extents, a, &ra) || !Nearest(to, extents, b, &rb)) return -1;
    dtPolyRef path[kMaxPathPolys];
    int count = 0;
    const dtStatus status =
        query_->findPath(ra, rb, &a.x, &b.x, filter_, path, &count, kMaxPathPolys);
    // When the goal cannot be reached, Detour still succeeds with a path to the nearest polygon it
    // found, marked partial. Its length would pass for a real route.
    if (dtStatusFailed(status) || count == 0 || dtStatusDetail(status, DT_PARTIAL_RESULT))
        return -1;
    float straight[kMaxPathPolys * 3];
    int corners = 0;
    if (dtStatusFailed(query_->findStraightPath(&a.x, &b.x, path, count, straight, nullptr, nullptr,
                                                &corners, kMaxPathPolys)))
        return -1;
    float length = 0;
    // Corners (0, 0, 0), (3, 0, 4) and (3, 0, 10) add up to 5 + 6 = 11. A single corner adds
    // nothing.
    for (int i = 1; i < corners; ++i) length += dtVdist(&straight[(i - 1) * 3], &straight[i * 3]);
    return length;
}

void NavCrowd::Add(NavMeshAgent& agent) {
    // Listed even when there is no crowd yet, so that Build or Step can join it later.
    agents_.push_back({&agent, -1});
    if (crowd_) Join(agents_.back());
}

void NavCrowd::Remove(NavMeshAgent& agent) {
    const auto at = Find(agent);
    if (at == agents_.end()) return;  // not since the frame loop was reset
    Leave(*at);
    agents_.erase(at);
}

// From the end: agents re-enabled in play (units waiting, dragged, returning) are listed last.
std::vector<NavCrowd::Enabled>::iterator NavCrowd::Find(const NavMeshAgent& agent) {
    const auto at = std::find_if(agents_.rbegin(), agents_.rend(),
                                 [&](const Enabled& e) { return e.agent == &agent; });
    // The base of a reverse iterator points one past its element: a match on the last of three
    // agents has base() equal to end(), and one step back gives index 2.
    return at == agents_.rend() ? agents_.end() : std::prev(at.base());
}

bool NavCrowd::Join(NavMeshAgent& agent) {
    const auto at = Find(agent);
    // An agent that is not listed, such as one enabled before a reset, is refused, since there is
    // no entry to hold its slot.
    return crowd_ && at != agents_.end() && Join(*at);
}

bool NavCrowd::Join(Enabled& entry) {
    NavMeshAgent& agent = *entry.agent;
    // Any slot already held is given up first, so joining again cannot take two. If the join then
    // fails, the agent is left outside the crowd.
    Leave(entry);
    glm::vec3 snapped;
    if (!Nearest(agent.transform().Position(), glm::vec3(20, 20, 20), snapped)) {
        // Step retries every frame, so the flag keeps the log to one warning until the agent is
        // next found near the mesh.
        if (!agent.warnedOffMesh_)
            Log::Warning("NavMeshAgent on '{}': no navmesh within 20 units; it waits where it is",
                         agent.gameObject().Name());
        agent.warnedOffMesh_ = true;
        return false;
    }
    agent.warnedOffMesh_ = false;
    entry.slot = agent.crowdIndex_ = crowd_->Add(snapped, {});
    // A negative index means there was no free slot; the entry then reads as not joined, and Step
    // will try again.
    if (agent.crowdIndex_ < 0) {
        if (!agent.warnedFull_)
            Log::Warning("NavMeshAgent on '{}': the crowd is full", agent.gameObject().Name());
        agent.warnedFull_ = true;
        return false;
    }
    agent.PushParams();
    agent.transform().SetPosition(snapped);
    // Step measures the object against this point, so the move made here is not mistaken for one
    // made by hand.
    agent.lastWritten_ = snapped;
    // Looked at again next frame: the object may not stand exactly at the snapped point.
    placed_[static_cast<std::size_t>(entry.slot)] = {};
    agent.RequestMove();
    return true;
}

void NavCrowd::Leave(Enabled& entry) {
    // Does nothing to the crowd for an agent without a slot, so it may be called on any entry.
    if (entry.slot >= 0 && crowd_) crowd_->Remove(entry.slot);
    entry.slot = entry.agent->crowdIndex_ = -1;
}

void NavCrowd::Publish(const NavMeshAgent& agent) {
    if (agent.crowdIndex_ < 0) return;
    Placed& p = placed_[static_cast<std::size_t>(agent.crowdIndex_)];
    // Idle concerns arrival only: an agent walking to a destination with a stopping distance of 0
    // is idle here, and Step still writes its position.
    p.idle = !(agent.hasDestination_ && !agent.stopped_ && !agent.arrived_ &&
               agent.stoppingDistance_ > 0);
    p.turns = agent.updateRotation_;
}

void NavCrowd::Step() {
    if (!crowd_) return;
    for (Enabled& e : agents_) {
        if (e.slot < 0) {
            // Covers agents that were off the mesh or found the crowd full. One that joins now
            // takes part in this frame's update.
            Join(e);
            continue;
        }
        // A transform tells of the first change after each read of its placement, so an object
        // not moved since the agent read it stands where it stood.
        Placed& p = placed_[static_cast<std::size_t>(e.slot)];
        if (!p.moved) continue;
        p.moved = false;
        NavMeshAgent& a = *e.agent;
        const glm::vec3 at = a.transform().Position();
        // Two thresholds work here. An object 0.00005 off is no longer as put, so it is written
        // again below; one 0.01 off counts as moved by hand and the agent is warped to it.
        p.asPut = at == a.lastWritten_;
        if (!p.asPut && glm::distance(at, a.lastWritten_) > 1e-4f) a.Warp(at);  // by hand
    }
    const float dt = Time::DeltaTime();
    // With time stopped, joins and moves by hand have still been taken in, but the crowd and the
    // objects stay still.
    if (dt <= 0) return;
    crowd_->Update(dt);
    for (const Enabled& e : agents_) {
        if (e.slot < 0) continue;
        Placed& p = placed_[static_cast<std::size_t>(e.slot)];
        const glm::vec3 pos = crowd_->Position(e.slot);
        // An object still where the crowd put it, put at the same point again, would be given the
        // very placement it has; an agent with no arrival to watch that stands still does not
        // turn. Neither is read.
        const bool put = !p.asPut || pos != p.putAt;
        const glm::vec3 v = crowd_->Velocity(e.slot);
        // An agent watching for its arrival is not idle, so AfterMove runs for it even in a frame
        // in which its position did not change.
        if (!put && p.idle && !(p.turns && NavMeshAgent::FastEnoughToTurn(v))) continue;
        NavMeshAgent& a = *e.agent;
        if (put) {
            Transform& t = a.transform();
            t.SetPosition(pos);
            // Read back instead of copied from pos, because the next comparison with the object's
            // position is exact and the transform may not return the very same floats.
            a.lastWritten_ = t.Position();
            p.putAt = pos;
            p.asPut = true;
        }
        a.AfterMove(dt);
    }
}

bool NavMesh::Build(const NavMeshSource& source) {
    return NavCrowd::Get().Build(source);
}
bool NavMesh::IsBuilt() {
    return NavCrowd::Get().Built();
}
void NavMesh::Clear() {
    NavCrowd::Get().Clear();
}

bool NavMesh::SamplePosition(glm::vec3 point, float maxDistance, glm::vec3& hit) {
    // The negated test refuses NaN as well as negative distances.
    if (!(maxDistance >= 0)) return false;
    glm::vec3 found;
    // The mesh lies up to a voxel above the ground it was built from: look that much higher.
    if (!NavCrowd::Get().Nearest(point, glm::vec3(maxDistance, maxDistance + 0.5f, maxDistance),
                                 found))
        return false;
    // The search covers a box, whose corners lie beyond the distance: with a maximum of 1, a point
    // 0.9 away in both x and z is 1.27 away and is refused. Height is left out of the measure, and
    // hit is written only after this test.
    if (glm::distance(glm::vec2(found.x, found.z), glm::vec2(point.x, point.z)) > maxDistance)
        return false;
    hit = found;
    return true;
}

float NavMesh::PathLength(glm::vec3 from, glm::vec3 to) {
    return NavCrowd::Get().PathLength(from, to);
}

}  // namespace engine
