#pragma once
// Internal: the registry of enabled colliders, the spatial hash over them and the trigger
// contacts. One per process, created on first use, emptied by FrameLoop::Reset. No promises
// beyond the physics module and its benchmarks.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Layers.h"
#include "engine/physics/ShapeGeometry.h"

namespace engine {

class ITriggerReceiver;

class PhysicsWorld {
public:
    static PhysicsWorld& Get();

    void Register(Collider& collider);
    // Ends the collider's contacts at once (exit on both sides), then forgets it.
    void Unregister(Collider& collider, bool sendExits);
    void ShapeChanged(Collider& collider);

    void Sync(bool force = false);
    int OverlapSphere(glm::vec3 centre, float radius, std::span<Collider*> results, LayerMask mask);
    // One frame of trigger contacts: enter / stay / exit.
    void StepTriggers();

    const WorldShape& ShapeOf(const Collider& collider) const { return shapes_[collider.slot_]; }
    int Count() const { return static_cast<int>(colliders_.size()); }
    std::uint32_t NextId() { return nextId_++; }
    float cellSize = 4.0f;

private:
    PhysicsWorld();
    struct CellRange {
        int minX = 0, minZ = 0, maxX = -1, maxZ = -1;
        bool operator==(const CellRange&) const = default;
    };
    struct Entry {
        std::uint64_t key;
        std::uint32_t slot;
    };
    struct Contact {
        std::uint64_t key;  // lower id in the high half
        Collider* a;        // lower id
        Collider* b;
        bool delivered;  // enter has been sent
    };
    enum class ContactEvent : std::uint8_t { Enter, Stay, Exit };
    struct PendingEvent {
        ContactEvent kind;
        std::uint64_t key;
        Collider* a;
        Collider* b;
    };
    struct Hit {
        float distance;
        std::uint32_t id;
        Collider* collider;
    };

    CellRange CellsOf(const WorldShape& s) const;
    std::uint32_t Bucket(int x, int z) const;
    void Recapture(std::uint32_t slot);
    void Rebin();
    std::uint32_t NextStamp();
    // Calls f(slot) once for each collider whose cells meet `range` (oversized ones included).
    template <class F>
    void ForEachNear(const CellRange& range, F&& f);
    void Dispatch(ContactEvent kind, Collider& a, Collider& b, std::uint64_t key);
    // Calls the receivers on self's object with `other`.
    static void Notify(Collider& self, Collider& other, void (ITriggerReceiver::*call)(Collider&));
    Contact* FindContact(std::uint64_t key);
    void Clear();

    // Slot-indexed, parallel.
    std::vector<Collider*> colliders_;
    std::vector<WorldShape> shapes_;
    std::vector<std::uint32_t> versions_;
    std::vector<CellRange> cells_;
    std::vector<std::uint32_t> stamps_;
    std::vector<bool> oversized_;
    std::vector<bool> shapeDirty_;

    // The spatial hash: entries grouped by bucket (counting sort), bucket b holding
    // entries_[bucketStart_[b] .. bucketStart_[b + 1]); a bucket may mix several cells.
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> bucketStart_;
    std::uint32_t bucketMask_ = 0;
    std::vector<std::uint32_t> oversizedSlots_;
    std::vector<Contact> contacts_;  // sorted by key
    std::vector<Contact> found_;
    std::vector<PendingEvent> events_;
    std::vector<Hit> hits_;
    std::uint32_t stamp_ = 0;
    std::uint32_t nextId_ = 1;
    std::uint64_t syncedChange_ = ~0ull;
    bool rebin_ = true;
    bool shapesDirty_ = true;
    Subscription physicsPhase_;
    Subscription reset_;
};

}  // namespace engine
