#pragma once
// Internal: the registry of enabled colliders, the grid over them and the trigger contacts. One
// per process, created on first use, emptied by FrameLoop::Reset. No promises beyond the physics
// module and its benchmarks.
//
// What the loops read is packed by slot (Body: bounding sphere, layer bit, trigger flag, id), so
// they never touch the colliders or their objects. Slots are stable while a collider is
// registered; freed slots are reused.
//
// The grid is a dense window of square cells on the ground plane (x, z), each collider entered
// once, in the cell of its bounding sphere's centre; colliders reaching further than two cells
// wait on a short list that every search checks. Each layer's colliders are entered apart (a
// band of the grid), with the largest reach among them as the margin a search of that band
// widens by: a query for one layer neither walks past the others' colliders nor widens by their
// reach. Entries are stored band by band, cell by cell (a counting sort), so one row of a
// search's cells in a band is one contiguous run. A sync re-reads only the colliders whose
// transform or shape changed (their transforms tell them). One that stays in its cell is updated
// where it is; one that leaves it becomes a mover, looked at by every search, until the movers
// have cost the searches about a pass over the grid and the grid is sorted again.
//
// Trigger contacts are kept as persistent pairs of colliders whose enlarged bounds (the bounds
// widened by fatMargin) overlap; a collider is searched for new pairs only when its bounds leave
// its enlarged bounds. Each frame every pair is tested exactly, in pair order (lower id first),
// and its enter / stay / exit is sent. A collider leaving the world ends its pairs where they
// are (found by its id's run of keys and by a list per slot of the pairs where it is the higher
// id); the next trigger step drops them from the list.
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/core/Layers.h"
#include "engine/physics/ShapeGeometry.h"

namespace engine {

class GameObject;
class ITriggerReceiver;

class PhysicsWorld {
public:
    static PhysicsWorld& Get();

    void Register(Collider& collider);
    // Ends the collider's contacts at once (exit on both sides), then forgets it.
    void Unregister(Collider& collider, bool sendExits);
    // The collider's transform, shape or trigger flag changed.
    void Changed(Collider& collider);

    void Sync(bool force = false);
    int OverlapSphere(glm::vec3 centre, float radius, std::span<Collider*> results, LayerMask mask);
    // Whether OverlapSphere with `capacity` results would return the collider.
    bool OverlapSphereFinds(const Collider& collider, glm::vec3 centre, float radius,
                            std::size_t capacity, LayerMask mask);
    // One frame of trigger contacts: enter / stay / exit.
    void StepTriggers();

    const WorldShape& ShapeOf(const Collider& collider) const { return shapes_[collider.slot_]; }
    int Count() const { return live_; }
    // Touching pairs after the last trigger step.
    int ContactCount() const;
    std::uint32_t NextId() { return nextId_++; }

    void SetCellSize(float size);
    float CellSize() const { return cellSize_; }
    // A setting, kept across FrameLoop::Reset like the cell size.
    void SetLayerContacts(int layerA, int layerB, bool contact);
    // Whether colliders with these layer bits make contacts (bit 0, no layer a mask can name:
    // always).
    bool Contacts(std::uint32_t layerBitA, std::uint32_t layerBitB) const {
        return !layerBitA ||
               !(apart_[static_cast<std::size_t>(std::countr_zero(layerBitA))] & layerBitB);
    }
    // Measured on crowds random-walking up to 0.1 a frame: 0.1 to 0.8 all work, 0.5 and above
    // search least often for the pairs they keep.
    float fatMargin = 0.5f;

private:
    PhysicsWorld();
    struct Body {
        glm::vec3 centre{0};  // bounding sphere; the sphere itself for a sphere collider
        float reach = 0;
        std::uint32_t layerBit = 0;
        std::uint32_t id = 0;
        bool sphere = false;
        bool trigger = false;
    };
    struct Box {
        glm::vec3 min{0}, max{0};
    };
    // A grid entry: a copy of the body's bounding sphere and layer, in cell order.
    struct Entry {
        glm::vec3 centre;
        float reach;
        std::uint32_t layerBit;
        std::uint32_t slot;
        std::uint32_t id;
        bool sphere;
    };
    // Every pair is walked every frame: 16 bytes with its state. Slots number in 29 bits (a
    // world of that many colliders would need over a hundred GB for its slots alone).
    struct Pair {
        std::uint64_t key;  // lower id in the high half
        std::uint32_t a;    // slots, a the lower id
        std::uint32_t b : 29;
        std::uint32_t touching : 1;
        std::uint32_t delivered : 1;  // enter has been sent
        std::uint32_t ended : 1;  // a collider of the pair left the world; dropped at the next step
    };
    enum class ContactEvent : std::uint8_t { Enter, Stay, Exit };
    struct PendingEvent {
        ContactEvent kind;
        std::uint32_t index;  // where its pair was in pairs_, if it has not moved since
        std::uint64_t key;
        Collider* a;
        Collider* b;
    };
    struct Hit {
        float distance;
        std::uint32_t id;
        std::uint32_t slot;
    };
    static constexpr int kOffGrid = -1;  // on the list of far-reaching colliders
    static constexpr int kNowhere = -2;  // non-finite placement: found by nothing
    static constexpr int kMoved = -4;    // left its cell since the grid was sorted: on movers_
    static constexpr std::uint32_t kDeadEntry = ~0u;  // an entry whose collider left it

    void Recapture(std::uint32_t slot);
    // Puts the collider on the list of those searched for new pairs at the next trigger step.
    void Escape(std::uint32_t slot);
    Entry EntryOf(std::uint32_t slot) const;
    // The cell a body belongs in under the current grid (kOffGrid, kNowhere, or -3 when it lies
    // outside the grid's window).
    int CellFor(const Body& body) const;
    int Column(float x) const;
    int Row(float z) const;
    void Rebuild();
    // Calls f(entry) for every collider whose bounding sphere may reach the ground rectangle
    // [lo, hi] (x, z), the far-reaching ones included, among those on the layers of `layers`
    // (kEveryLayer: all, the colliders on no layer a mask can name too). Others may come too.
    template <class F>
    void ForEachNear(glm::vec2 lo, glm::vec2 hi, std::uint32_t layers, F&& f);
    // Calls f(begin, end) for each run of entries_ that ForEachNear walks in the grid (dead
    // entries included; the far-reaching colliders and the movers are not in the grid).
    template <class F>
    void ForEachRun(glm::vec2 lo, glm::vec2 hi, std::uint32_t layers, F&& f) const;
    // The query test: whether the entry's collider is on `layers` and reaches into the sphere,
    // and then its distance from `centre` (what query results are ordered by).
    bool Touches(const Entry& e, glm::vec3 centre, float radius, std::uint32_t layers,
                 float& distance) const;
    // Query order: nearer first, ties by id.
    static bool Nearer(const Hit& a, const Hit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.id < b.id;
    }
    static constexpr std::uint32_t kEveryLayer = ~0u;
    void FindNewPairs();
    void Dispatch(ContactEvent kind, Collider& a, Collider& b, std::uint64_t key,
                  std::uint32_t index);
    // Calls the receivers on self's object with `other`.
    static void Notify(Collider& self, Collider& other, void (ITriggerReceiver::*call)(Collider&));
    // The pair under key, unless ended; `index` is where it may still be (ids are never reused,
    // so a pair found there under the same key is that pair).
    Pair* FindPair(std::uint64_t key, std::uint32_t index = ~0u);
    // Threads each slot's list of the pairs where it is the higher id, in key order.
    void LinkPairs();
    void EndPairsOf(Collider& collider, std::uint32_t slot, bool sendExits);
    void Clear();

    // Slot-indexed, parallel; colliders_[slot] is null for a free slot.
    std::vector<Collider*> colliders_;
    // The colliders' objects: compared, and their transforms read, without reading the colliders.
    std::vector<const GameObject*> owners_;
    std::vector<WorldShape> shapes_;
    std::vector<Body> bodies_;
    std::vector<Box> fat_;
    std::vector<int> cell_;  // grid cell, or kOffGrid / kNowhere
    std::vector<std::uint32_t> entryOf_;
    std::vector<std::uint8_t> queued_;   // on changed_
    std::vector<std::uint8_t> escaped_;  // on escapedList_
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> changed_;
    std::vector<std::uint32_t> escapedList_;
    int live_ = 0;

    // The grid: cells of edge gridCell_ from gridOrigin_, gridWidth_ x gridDepth_ of them, once
    // per band; entries_[cellStart_[i] .. cellStart_[i + 1]) are cell c's of band b, i = b *
    // cells + c.
    float cellSize_ = 1.5f;
    float gridCell_ = 1.5f;
    float gridInverse_ = 1 / 1.5f;
    glm::vec2 gridOrigin_{0};
    int gridWidth_ = 0, gridDepth_ = 0;
    struct Band {
        std::uint32_t layerBit;  // 0: colliders on no layer a mask can name
        float margin;            // largest reach among its entries
    };
    // A layer bit's band: index by LayerKey into bandOf_, -1 for none.
    static constexpr int kLayerKeys = 33;
    static int LayerKey(std::uint32_t layerBit);
    int BandOf(std::uint32_t layerBit) const { return bandOf_[LayerKey(layerBit)]; }
    std::vector<Band> bands_;
    std::int8_t bandOf_[kLayerKeys];
    std::vector<std::uint32_t> cellStart_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> offGrid_;
    // A mover's layer is kept with it, so that a search for other layers passes it by unread.
    struct Mover {
        std::uint32_t slot;
        std::uint32_t layerBit;
    };
    std::vector<Mover> movers_;
    std::uint32_t moversOn_[kLayerKeys] = {};  // how many of them per LayerKey
    std::size_t moverChecks_ = 0;  // movers looked at by searches since the grid was sorted
    bool rebuild_ = true;

    std::vector<Pair> pairs_;  // sorted by key
    // Per slot, its first pair as the higher id (b), in key order, continued by nextAsHigher_
    // of that pair (indices into pairs_, kNoPair ends a list). Valid from one trigger step to
    // the next: pairs only move there.
    static constexpr std::uint32_t kNoPair = ~0u;
    std::vector<std::uint32_t> firstAsHigher_;
    std::vector<std::uint32_t> nextAsHigher_;  // by pair, as pairs_
    std::vector<Pair> newPairs_;
    std::vector<Pair> merged_;
    // Contacts of unregistered colliders, while their exits go out.
    std::vector<PendingEvent> ending_;
    std::vector<PendingEvent> events_;
    std::vector<Hit> hits_;
    std::uint32_t nextId_ = 1;
    // Per layer, the layers it makes no contacts with (symmetric).
    std::uint32_t apart_[32] = {};
    std::uint64_t syncedLayers_ = ~0ull;
    Subscription physicsPhase_;
    Subscription reset_;
};

}  // namespace engine
