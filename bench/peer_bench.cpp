// Our physics against two established broadphases on one workload, side by side in one process:
// a dynamic AABB tree with its own pair list kept the way its contact manager keeps contacts
// (libbox2d), and a dynamic bounding volume tree broadphase with its hashed pair cache
// (libbullet). Both are benchmark-only dependencies; the game never links them.
//
// The workload: N spheres of radius 0.5-1.0, all of them triggers, random-walking up to 0.1 per
// frame in a 20 x 200 field. "query" is one radius-3 query per sphere returning up to 16 hits
// nearest first; "triggers" is enter / stay / exit for every touching pair; "full frame" is both.
// Every side is given the same exact sphere test and the same nearest-first order, and is told
// where the spheres moved to before the clock starts (ours through the transforms, the peers
// through arrays); what is timed is everything the physics then does, proxy updates included.
//
// Before timing, the three run 300 frames in lockstep and must find exactly the same touching
// pairs and query results on every frame. The table at the end gives the median microseconds
// per frame of 21 samples and, per row, the best peer's time over ours (>= 1.0: ours is ahead).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include <box2d/b2_broad_phase.h>
#include <btBulletCollisionCommon.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/physics/ITriggerReceiver.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// Used by all three sides, so that the same spheres can qualify as hits whichever broadphase finds
// them.
constexpr float kQueryRadius = 3;
// Caps our results through the size of buffer_ and the peers' through NearestFirst. The lockstep
// check compares whole result lists, so both caps must stay equal.
constexpr int kMaxHits = 16;
constexpr int kCheckFrames = 300;
constexpr int kSamples = 21;
const int kSizes[] = {100, 500, 2000};

// The seeded random walk every side follows.
struct Walk {
    // A sphere's index in these two vectors is its identity on every side: the peers store it in
    // their proxies, and ours derives it from collider ids.
    std::vector<glm::vec3> position;
    std::vector<float> radius;
    std::mt19937 rng;

    // The seed depends on n alone, so every side built for the same n gets the same start and the
    // same steps. For n = 100 it is 100 * 7919 + 1 = 791901.
    explicit Walk(int n) : rng(static_cast<std::uint32_t>(n) * 7919u + 1) {
        std::uniform_real_distribution<float> x(-10, 10), z(-100, 100), r(0.5f, 1.0f);
        for (int i = 0; i < n; ++i) {
            position.push_back({x(rng), 0, z(rng)});
            radius.push_back(r(rng));
        }
    }
    // Moves each sphere by a random length below 0.1 in a random direction in the x/z plane. y
    // stays 0, which lets the 2D tree leave it out without changing which spheres touch.
    void Step() {
        std::uniform_real_distribution<float> angle(0, 6.2831853f), length(0, 0.1f);
        for (glm::vec3& p : position) {
            const float a = angle(rng), l = length(rng);
            p.x += std::cos(a) * l;
            p.z += std::sin(a) * l;
            // A step over the edge ends on the edge: x = 9.95 plus 0.1 gives 10.05, which becomes
            // 10.
            if (p.x < -10 || p.x > 10) p.x = std::clamp(p.x, -10.0f, 10.0f);
            if (p.z < -100 || p.z > 100) p.z = std::clamp(p.z, -100.0f, 100.0f);
        }
    }
};

// Contact events, counted from each side as the engine delivers them to receivers.
struct Tally {
    long enters = 0, stays = 0, exits = 0;
};
Tally tally;

enum Event { kEnter, kStay, kExit };
inline void Count(Event e) {
    (e == kEnter ? tally.enters : e == kStay ? tally.stays : tally.exits) += 2;  // both sides
}

using PairList = std::vector<std::uint64_t>;  // (lower index << 32 | higher index), sorted
// Gives the same key for both argument orders, since a broadphase may report a pair either way
// round. Key(5, 2) and Key(2, 5) are both (2 << 32) | 5 = 8589934597. The 32-bit cast keeps the
// lower half from spilling into the upper one.
std::uint64_t Key(int a, int b) {
    return a < b ? (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b)
                 : (static_cast<std::uint64_t>(b) << 32) | static_cast<std::uint32_t>(a);
}

// Nearest first, ties by index: the order our queries promise (ids follow the indices).
struct Hit {
    float distance;
    int index;
};
// Reorders hits in place and appends at most kMaxHits indices to out: 20 hits give 16 indices, 3
// give 3. With a null out, as in the timed runs, the sorting is still done and so still counts
// towards the peer's time.
void NearestFirst(std::vector<Hit>& hits, std::vector<int>* out) {
    const std::size_t n = std::min<std::size_t>(hits.size(), kMaxHits);
    std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(n), hits.end(),
                      [](const Hit& a, const Hit& b) {
                          // Breaking ties by index makes the result independent of the order in
                          // which a tree was walked, which the exact comparison in CheckAgreement
                          // needs.
                          return a.distance != b.distance ? a.distance < b.distance
                                                          : a.index < b.index;
                      });
    if (out)
        for (std::size_t i = 0; i < n; ++i) out->push_back(hits[i].index);
}

// ---- ours -------------------------------------------------------------------------------------

PairList* oursTouching = nullptr;  // filled while checking

// Hears the engine's trigger callbacks for one sphere and turns them into counts and, while
// oursTouching is set, into a list of touching pairs.
class Receiver : public Component, public ITriggerReceiver {
public:
    int index = 0;
    void OnTriggerEnter(Collider& other) override { Heard(kEnter, other); }
    void OnTriggerStay(Collider& other) override { Heard(kStay, other); }
    void OnTriggerExit(Collider& other) override { Heard(kExit, other); }

private:
    void Heard(Event e, Collider& other) {
        // Relies on collider ids running 1, 2, 3 and so on in creation order, so that id 1 is
        // sphere 0. Ours creates its colliders in index order for this reason.
        const int o = static_cast<int>(other.Id()) - 1;
        // For the pair (3, 7), receiver 3 sees o = 7 and goes on, while receiver 7 sees o = 3 and
        // returns.
        if (o < index) return;  // counted once per pair, from the lower side, for both sides
        Count(e);
        // The list lives on from frame to frame and only enter and exit change it, so a missed or
        // doubled event shows up as a disagreement with the peers, which rebuild their lists each
        // frame.
        if (oursTouching && e == kEnter) oursTouching->push_back(Key(index, o));
        if (oursTouching && e == kExit) std::erase(*oursTouching, Key(index, o));
    }
};

// Puts the spheres into the engine's global scene, so only one instance should exist at a time. It
// resets the engine before filling the scene and again when destroyed.
class Ours {
public:
    explicit Ours(const Walk& walk) {
        FrameLoop::Reset();
        for (std::size_t i = 0; i < walk.position.size(); ++i) {
            GameObject* go = GameObject::Create("s");
            go->transform().SetPosition(walk.position[i]);
            go->AddComponent<SphereCollider>(walk.radius[i]).SetIsTrigger(true);
            // The index must be set before the first StepTriggers, because Heard uses it to choose
            // the reporting side.
            go->AddComponent<Receiver>().index = static_cast<int>(i);
            transforms_.push_back(&go->transform());
        }
        buffer_.fill(nullptr);
    }
    ~Ours() { FrameLoop::Reset(); }
    // Copies the walk into the transforms. It has to run after each Walk::Step and before Triggers
    // or Queries; the peers need no such step because they read the walk directly.
    void Place(const Walk& walk) {
        for (std::size_t i = 0; i < transforms_.size(); ++i)
            transforms_[i]->SetPosition(walk.position[i]);
    }
    void Triggers() { PhysicsWorld::Get().StepTriggers(); }
    // Runs one query per sphere and, if out is given, appends the hit indices to that sphere's own
    // vector. out must then hold one vector per sphere.
    void Queries(const Walk& walk, std::vector<std::vector<int>>* out) {
        for (std::size_t i = 0; i < transforms_.size(); ++i) {
            const int n = Physics::OverlapSphereNonAlloc(walk.position[i], kQueryRadius, buffer_);
            // Keeps the compiler from treating the result as unused when out is null.
            benchmark::DoNotOptimize(n);
            if (out)
                for (int k = 0; k < n; ++k)
                    (*out)[i].push_back(static_cast<int>(buffer_[k]->Id()) - 1);
        }
    }
    PairList touching;

private:
    std::vector<Transform*> transforms_;
    std::array<Collider*, kMaxHits> buffer_;
};

// ---- the dynamic AABB tree ----------------------------------------------------------------------

class TreePeer {
public:
    // Creates one proxy per sphere with the index packed into the user data pointer. Index 0
    // becomes a null pointer, which is fine because the pointer is only converted back and never
    // dereferenced. The walk is held by reference and must outlive the peer.
    explicit TreePeer(const Walk& walk) : walk_(walk) {
        const int n = static_cast<int>(walk.position.size());
        partners_.resize(n);
        last_ = walk.position;
        for (int i = 0; i < n; ++i)
            proxies_.push_back(broadPhase_.CreateProxy(
                Box(i), reinterpret_cast<void*>(static_cast<std::intptr_t>(i))));
    }
    // Must run once after each step of the walk. The displacement since the previous call lets the
    // tree stretch a reinserted box along the motion; a proxy still inside its enlarged box can
    // often stay where it is.
    void Update() {
        for (std::size_t i = 0; i < proxies_.size(); ++i) {
            const glm::vec3 d = walk_.position[i] - last_[i];
            broadPhase_.MoveProxy(proxies_[i], Box(static_cast<int>(i)), b2Vec2(d.x, d.z));
            last_[i] = walk_.position[i];
        }
    }
    // Moves the proxies, lets UpdatePairs add new contacts through AddPair, then runs the exact
    // test on every contact. New contacts start as not touching, so a pair found and touching in
    // the same frame counts as an enter.
    void Triggers(PairList* out) {
        Update();
        broadPhase_.UpdatePairs(this);
        // As the contact manager does: a contact lives while the enlarged boxes overlap.
        for (std::size_t k = 0; k < contacts_.size();) {
            Contact& c = contacts_[k];
            // The enlarged boxes have separated, so the contact goes. If it was still touching,
            // this is the last chance to count its exit.
            if (!broadPhase_.TestOverlap(proxies_[c.a], proxies_[c.b])) {
                if (c.touching) Count(kExit);
                // Both partner lists must be cleared before c is overwritten below. If an entry
                // stayed behind, AddPair would take the pair for a known one and never create its
                // contact again.
                std::erase(partners_[c.a], c.b);
                std::erase(partners_[c.b], c.a);
                // Fills the gap with the last contact. k is not advanced, because slot k now holds
                // a contact that has not been looked at yet.
                c = contacts_.back();
                contacts_.pop_back();
                continue;
            }
            const bool now = SpheresTouch(walk_.position[c.a], walk_.radius[c.a],
                                          walk_.position[c.b], walk_.radius[c.b]);
            // Not touching to touching is an enter, touching to touching a stay, and touching to
            // not touching an exit. A contact whose boxes overlap without the spheres ever meeting
            // counts nothing.
            if (now) Count(c.touching ? kStay : kEnter);
            if (!now && c.touching) Count(kExit);
            c.touching = now;
            if (out && now) out->push_back(Key(c.a, c.b));
            ++k;
        }
    }
    void Queries(std::vector<std::vector<int>>* out) {
        // Without a preceding Triggers call the proxies still stand at the last frame's positions,
        // so they are moved here, inside the measured time.
        if (!queriesOnly_) Update();
        for (std::size_t i = 0; i < proxies_.size(); ++i) {
            centre_ = walk_.position[i];
            hits_.clear();
            const b2Vec2 c(centre_.x, centre_.z);
            b2AABB box;
            box.lowerBound = c - b2Vec2(kQueryRadius, kQueryRadius);
            box.upperBound = c + b2Vec2(kQueryRadius, kQueryRadius);
            // The tree reports each proxy whose enlarged box overlaps the square; QueryCallback
            // then applies the exact test and fills hits_.
            broadPhase_.Query(this, box);
            NearestFirst(hits_, out ? &(*out)[i] : nullptr);
        }
    }
    // Queries after Triggers in the same frame do not move the proxies again.
    void SetQueriesFollowTriggers(bool follow) { queriesOnly_ = follow; }

    // Called back by the broadphase.
    void AddPair(void* userA, void* userB) {
        int a = static_cast<int>(reinterpret_cast<std::intptr_t>(userA));
        int b = static_cast<int>(reinterpret_cast<std::intptr_t>(userB));
        // The broadphase can report a pair that already has a contact, since a reinserted proxy is
        // paired afresh. With the lower index first, searching the partners of a is enough to spot
        // this.
        if (a > b) std::swap(a, b);
        for (int p : partners_[a])
            if (p == b) return;
        partners_[a].push_back(b);
        partners_[b].push_back(a);
        contacts_.push_back({a, b, false});
    }
    // Collects every exact hit, not just the first 16, because the tree does not visit proxies by
    // distance. The sphere at the query centre is not excluded, so it finds itself.
    bool QueryCallback(int32 proxyId) {
        const int i =
            static_cast<int>(reinterpret_cast<std::intptr_t>(broadPhase_.GetUserData(proxyId)));
        if (SpheresTouch(walk_.position[i], walk_.radius[i], centre_, kQueryRadius))
            hits_.push_back({SphereDistance(walk_.position[i], walk_.radius[i], centre_), i});
        // Returning false would end the tree query early and lose hits.
        return true;
    }

private:
    // Maps x and z onto the tree's two axes. A sphere at x = 2, z = 5 with radius 0.5 gets the box
    // (1.5, 4.5) to (2.5, 5.5).
    b2AABB Box(int i) const {
        const glm::vec3 p = walk_.position[i];
        const float r = walk_.radius[i];
        b2AABB box;
        box.lowerBound.Set(p.x - r, p.z - r);
        box.upperBound.Set(p.x + r, p.z + r);
        return box;
    }
    struct Contact {
        int a, b;
        bool touching;
    };
    const Walk& walk_;
    b2BroadPhase broadPhase_;
    std::vector<int32> proxies_;
    // Positions as of the last Update, from which the next displacement is computed.
    std::vector<glm::vec3> last_;
    // Mirrors contacts_: a contact between a and b appears once under a and once under b.
    std::vector<std::vector<int>> partners_;
    std::vector<Contact> contacts_;
    // hits_ and centre_ carry the current query between Queries and QueryCallback, and hits_ keeps
    // its capacity from one query to the next.
    std::vector<Hit> hits_;
    glm::vec3 centre_{0};
    bool queriesOnly_ = false;
};

// ---- the dynamic bounding volume tree broadphase ----------------------------------------------

class VolumePeer : private btOverlappingPairCallback {
public:
    explicit VolumePeer(const Walk& walk) : walk_(walk), broadPhase_(&cache_) {
        // Registered before any proxy exists, so that each pair the cache drops is reported to
        // removeOverlappingPair.
        static_cast<btOverlappingPairCache&>(cache_).setInternalGhostPairCallback(this);
        // Query is a nested struct with no access to the enclosing object, so it gets its own
        // pointer to the walk.
        query_.walk = &walk;
        for (std::size_t i = 0; i < walk.position.size(); ++i) {
            btVector3 lo, hi;
            Box(static_cast<int>(i), lo, hi);
            proxies_.push_back(broadPhase_.createProxy(
                lo, hi, SPHERE_SHAPE_PROXYTYPE,
                reinterpret_cast<void*>(static_cast<std::intptr_t>(i)),
                btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter, nullptr));
        }
    }
    ~VolumePeer() override {
        // Destroying a proxy removes its pairs and so calls removeOverlappingPair, which uses
        // touching_. Doing it in the destructor body means all members still exist.
        for (btBroadphaseProxy* p : proxies_) broadPhase_.destroyProxy(p, nullptr);
    }
    void Update() {
        for (std::size_t i = 0; i < proxies_.size(); ++i) {
            btVector3 lo, hi;
            Box(static_cast<int>(i), lo, hi);
            broadPhase_.setAabb(proxies_[i], lo, hi, nullptr);
        }
    }
    // Dropped pairs count their exits through removeOverlappingPair while the broadphase updates;
    // the loop then tests the pairs that remain in the cache.
    void Triggers(PairList* out) {
        Update();
        broadPhase_.calculateOverlappingPairs(nullptr);
        btBroadphasePairArray& pairs = cache_.getOverlappingPairArray();
        for (int k = 0; k < pairs.size(); ++k) {
            btBroadphasePair& p = pairs[k];
            const int a = Index(p.m_pProxy0), b = Index(p.m_pProxy1);
            // The pair's spare integer remembers whether it touched last frame. The cache sets it
            // to 0 for a new pair, so the first touch counts as an enter.
            const bool was = p.m_internalTmpValue != 0;
            const bool now = SpheresTouch(walk_.position[a], walk_.radius[a], walk_.position[b],
                                          walk_.radius[b]);
            if (now) Count(was ? kStay : kEnter);
            if (!now && was) Count(kExit);
            // touching_ repeats that flag because the removal callback receives two proxies and
            // not the pair. It is changed only on a transition, which spares a hash operation for
            // every stay.
            if (now != was) {
                if (now)
                    touching_.insert(Key(a, b));
                else
                    touching_.erase(Key(a, b));
            }
            p.m_internalTmpValue = now ? 1 : 0;
            if (out && now) out->push_back(Key(a, b));
        }
    }
    void Queries(std::vector<std::vector<int>>* out) {
        if (!queriesOnly_) Update();
        for (std::size_t i = 0; i < proxies_.size(); ++i) {
            query_.centre = walk_.position[i];
            query_.hits.clear();
            const btVector3 c(query_.centre.x, query_.centre.y, query_.centre.z);
            // Calls query_.process for each proxy whose stored box overlaps this cube; the exact
            // sphere test happens there.
            broadPhase_.aabbTest(c - btVector3(kQueryRadius, kQueryRadius, kQueryRadius),
                                 c + btVector3(kQueryRadius, kQueryRadius, kQueryRadius), query_);
            NearestFirst(query_.hits, out ? &(*out)[i] : nullptr);
        }
    }
    // When set, Triggers must run before Queries in every frame, otherwise the queries use old
    // boxes.
    void SetQueriesFollowTriggers(bool follow) { queriesOnly_ = follow; }

private:
    // Undoes the packing of the index into the client pointer done in the constructor.
    static int Index(const btBroadphaseProxy* p) {
        return static_cast<int>(reinterpret_cast<std::intptr_t>(p->m_clientObject));
    }
    void Box(int i, btVector3& lo, btVector3& hi) const {
        const glm::vec3 p = walk_.position[i];
        const float r = walk_.radius[i];
        lo.setValue(p.x - r, p.y - r, p.z - r);
        hi.setValue(p.x + r, p.y + r, p.z + r);
    }
    // Pairs the cache drops: a touching one has ended.
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy*, btBroadphaseProxy*) override {
        // Nothing to do for a new pair, as Triggers finds it in the cache's own array.
        return nullptr;
    }
    void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1,
                                btDispatcher*) override {
        // erase returns 1 only for a pair that was still touching. One that parted earlier has
        // already left the set in Triggers, so its exit is not counted twice.
        if (touching_.erase(Key(Index(p0), Index(p1)))) Count(kExit);
        return nullptr;
    }
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}

    struct Query : btBroadphaseAabbCallback {
        const Walk* walk = nullptr;
        glm::vec3 centre{0};
        std::vector<Hit> hits;
        bool process(const btBroadphaseProxy* proxy) override {
            const int i = Index(proxy);
            if (SpheresTouch(walk->position[i], walk->radius[i], centre, kQueryRadius))
                hits.push_back({SphereDistance(walk->position[i], walk->radius[i], centre), i});
            return true;
        }
    };

    const Walk& walk_;
    // Must be declared before broadPhase_, which is built with its address and must be destroyed
    // before it.
    btHashedOverlappingPairCache cache_;
    btDbvtBroadphase broadPhase_;
    std::vector<btBroadphaseProxy*> proxies_;
    std::unordered_set<std::uint64_t> touching_;
    Query query_;
    bool queriesOnly_ = false;
};

// ---- lockstep check ---------------------------------------------------------------------------

bool CheckAgreement(int n) {
    Walk walk(n);
    Ours ours(walk);
    TreePeer tree(walk);
    VolumePeer volume(walk);
    // Each frame below runs Triggers before Queries, so the proxies have already been moved when
    // the queries start.
    tree.SetQueriesFollowTriggers(true);
    volume.SetQueriesFollowTriggers(true);
    PairList oursPairs;
    // From here on Receiver edits oursPairs as events arrive. This has to be set before the first
    // Triggers call, or the first enters would be missing from the list.
    oursTouching = &oursPairs;
    long pairs = 0, hits = 0;
    for (int frame = 0; frame < kCheckFrames; ++frame) {
        walk.Step();
        ours.Place(walk);
        ours.Triggers();
        PairList treePairs, volumePairs;
        tree.Triggers(&treePairs);
        volume.Triggers(&volumePairs);
        // Each side finds pairs in its own order, so all three lists are sorted before they are
        // compared. The query results are left as they are, because their order is part of what is
        // checked.
        std::sort(oursPairs.begin(), oursPairs.end());
        std::sort(treePairs.begin(), treePairs.end());
        std::sort(volumePairs.begin(), volumePairs.end());
        std::vector<std::vector<int>> q0(n), q1(n), q2(n);
        ours.Queries(walk, &q0);
        tree.Queries(&q1);
        volume.Queries(&q2);
        if (oursPairs != treePairs || oursPairs != volumePairs || q0 != q1 || q0 != q2) {
            std::printf("peers: N = %d DISAGREE at frame %d (pairs %zu / %zu / %zu)\n", n, frame,
                        oursPairs.size(), treePairs.size(), volumePairs.size());
            oursTouching = nullptr;
            return false;
        }
        pairs += static_cast<long>(oursPairs.size());
        for (const auto& q : q0) hits += static_cast<long>(q.size());
    }
    // oursPairs is destroyed before ours, so the pointer must be cleared on every way out, or an
    // exit heard during teardown would write to a dead list.
    oursTouching = nullptr;
    std::printf(
        "peers: N = %d, all three agree on %d frames: %.0f touching pairs and %.0f query "
        "hits per frame\n",
        n, kCheckFrames, static_cast<double>(pairs) / kCheckFrames,
        static_cast<double>(hits) / kCheckFrames);
    return true;
}

// ---- timing ------------------------------------------------------------------------------------

enum Workload { kQuery, kTriggers, kFull };
const char* const kWorkloadNames[] = {"query", "triggers", "full frame"};

template <class F>
void TimeFrames(benchmark::State& state, Walk& walk, F&& frame) {
    // Thirty unreported frames let the trees and pair lists fill, so the burst of enters in the
    // first frame is not measured.
    for (int warm = 0; warm < 30; ++warm) {
        walk.Step();
        frame(false);
    }
    for (auto _ : state) {
        // The walk moves outside the measured span, since frame starts its own clock.
        walk.Step();
        frame(true);
    }
}

// One sample per repetition; `frame(timed)` reports its own time.
void BM_Ours(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto workload = static_cast<Workload>(state.range(1));
    Walk walk(n);
    Ours ours(walk);
    TimeFrames(state, walk, [&](bool timed) {
        // Has to stay ahead of the clock: the peers read the walk directly, and writing transforms
        // is not part of the physics being measured.
        ours.Place(walk);
        const auto start = std::chrono::steady_clock::now();
        // The two conditions together cover the three workloads: kQuery runs only Queries,
        // kTriggers only Triggers, and kFull passes both tests.
        if (workload != kQuery) ours.Triggers();
        if (workload != kTriggers) ours.Queries(walk, nullptr);
        if (timed)
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    });
}

template <class Peer>
void BM_Peer(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto workload = static_cast<Workload>(state.range(1));
    Walk walk(n);
    Peer peer(walk);
    // In the full frame Triggers has already moved the proxies. In the query workload nothing else
    // does, so Queries must do it and pay for it.
    peer.SetQueriesFollowTriggers(workload == kFull);
    TimeFrames(state, walk, [&](bool timed) {
        const auto start = std::chrono::steady_clock::now();
        if (workload != kQuery) peer.Triggers(nullptr);
        if (workload != kTriggers) peer.Queries(nullptr);
        if (timed)
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    });
}

// Registers every size with every workload. The order {n, w} fixes what range(0) and range(1) mean
// and gives names such as "500/1", which PeerReporter looks up.
void Args(benchmark::internal::Benchmark* b) {
    for (int w : {kQuery, kTriggers, kFull})
        for (int n : kSizes) b->Args({n, w});
    // Manual time makes the library use the values from SetIterationTime. One sample is the mean
    // over enough frames to fill about 0.02 s, some 200 frames at 100 us each, and the median is
    // taken over the 21 samples.
    b->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(kSamples)
        ->ReportAggregatesOnly(true)
        ->MinTime(0.02);
}
BENCHMARK(BM_Ours)->Apply(Args);
BENCHMARK_TEMPLATE(BM_Peer, TreePeer)->Apply(Args);
BENCHMARK_TEMPLATE(BM_Peer, VolumePeer)->Apply(Args);

// Keeps each row's median and prints the table with its verdicts at the end.
class PeerReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // Of the aggregates that arrive for each benchmark, only the median goes into the
            // table.
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
            const std::string name = r.run_name.function_name;
            const std::string args = r.run_name.args;  // "N/workload"
            // The template argument is part of the function name, so it tells the peers apart;
            // BM_Ours contains neither name and falls to slot 0.
            const int side = name.find("TreePeer") != std::string::npos     ? 1
                             : name.find("VolumePeer") != std::string::npos ? 2
                                                                            : 0;
            // A new key starts with three zeros, and each side fills its own slot as its benchmark
            // finishes.
            medians_[args][side] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\npeer table (us per frame, median of %d samples)\n", kSamples);
        std::printf(
            "| N | workload | ours | tree (box2d) | volumes (bullet) | best peer / ours |\n");
        std::printf("|---|---|---|---|---|---|\n");
        // The loops fix the row order. The map's own order would not do, since as strings "2000/0"
        // sorts before "500/0".
        for (int w : {kQuery, kTriggers, kFull})
            for (int n : kSizes) {
                const auto it = medians_.find(std::to_string(n) + "/" + std::to_string(w));
                // A row has no entry when a benchmark filter left it out.
                if (it == medians_.end()) continue;
                const auto& t = it->second;
                // With ours at 40, the tree at 60 and the volumes at 50, best is 50 and the ratio
                // 50 / 40 = 1.25, printed as ahead.
                const double best = std::min(t[1], t[2]);
                const double ratio = t[0] > 0 ? best / t[0] : 0;
                std::printf("| %d | %s | %.1f | %.1f | %.1f | %.2f %s |\n", n, kWorkloadNames[w],
                            t[0], t[1], t[2], ratio, ratio >= 1.0 ? "ahead" : "BEHIND");
            }
    }

private:
    // Keyed by "N/workload"; the slots are ours, the tree and the volumes, in that order.
    std::map<std::string, std::array<double, 3>> medians_;
};

}  // namespace

// --skip-check leaves out the lockstep check (for profiling the timed part alone).
int main(int argc, char** argv) {
    // Takes the library's own flags out of argv first, so --skip-check is recognised as the first
    // argument that remains.
    benchmark::Initialize(&argc, argv);
    const bool check = !(argc > 1 && std::string(argv[1]) == "--skip-check");
    bool agree = true;
    if (check)
        for (int n : kSizes) agree = CheckAgreement(n) && agree;
    PeerReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!agree) std::printf("peers: the three sides did not agree (see above)\n");
    // A disagreement does not stop the timing, but it makes the process exit with 1 so that a
    // script can notice it.
    return agree ? 0 : 1;
}
