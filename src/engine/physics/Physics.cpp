#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/ITriggerReceiver.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// A collider spanning more cells than this is kept on a short list that every query checks,
// rather than in hundreds of cells.
constexpr long kMaxCellsPerCollider = 64;

std::uint64_t CellKey(int x, int z) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
           static_cast<std::uint32_t>(z);
}

std::uint32_t Mix(int x, int z) {
    return (static_cast<std::uint32_t>(x) * 73856093u) ^
           (static_cast<std::uint32_t>(z) * 19349663u);
}

int CellIndex(float coordinate, float cellSize) {
    return static_cast<int>(std::clamp(std::floor(coordinate / cellSize), -1e9f, 1e9f));
}

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: colliders outliving static destruction at exit still find it.
    static PhysicsWorld& world = *new PhysicsWorld;
    return world;
}

PhysicsWorld::PhysicsWorld() {
    physicsPhase_ = FrameLoop::AddSystem(FramePhase::Physics, [this] { StepTriggers(); });
    reset_ = FrameLoop::OnReset().Subscribe([this] { Clear(); });
}

void PhysicsWorld::Clear() {
    for (Collider* c : colliders_) c->registered_ = false;
    colliders_.clear();
    shapes_.clear();
    versions_.clear();
    cells_.clear();
    stamps_.clear();
    oversized_.clear();
    shapeDirty_.clear();
    entries_.clear();
    bucketStart_.clear();
    oversizedSlots_.clear();
    contacts_.clear();
    found_.clear();
    events_.clear();
    hits_.clear();
    stamp_ = 0;
    nextId_ = 1;
    rebin_ = shapesDirty_ = true;
}

void PhysicsWorld::Register(Collider& c) {
    if (c.registered_) return;
    c.registered_ = true;
    c.slot_ = static_cast<std::uint32_t>(colliders_.size());
    colliders_.push_back(&c);
    shapes_.emplace_back();
    versions_.push_back(0);
    cells_.emplace_back();
    stamps_.push_back(0);
    oversized_.push_back(false);
    shapeDirty_.push_back(true);
    rebin_ = shapesDirty_ = true;
}

void PhysicsWorld::Unregister(Collider& c, bool sendExits) {
    if (!c.registered_) return;
    c.registered_ = false;
    const std::uint32_t slot = c.slot_, last = static_cast<std::uint32_t>(colliders_.size() - 1);
    if (slot != last) {
        colliders_[slot] = colliders_[last];
        colliders_[slot]->slot_ = slot;
        shapes_[slot] = shapes_[last];
        versions_[slot] = versions_[last];
        cells_[slot] = cells_[last];
        stamps_[slot] = stamps_[last];
        oversized_[slot] = oversized_[last];
        shapeDirty_[slot] = shapeDirty_[last];
    }
    colliders_.pop_back();
    shapes_.pop_back();
    versions_.pop_back();
    cells_.pop_back();
    stamps_.pop_back();
    oversized_.pop_back();
    shapeDirty_.pop_back();
    rebin_ = shapesDirty_ = true;

    // One contact at a time: an exit handler may end other contacts.
    for (;;) {
        auto it = std::find_if(contacts_.begin(), contacts_.end(),
                               [&](const Contact& k) { return k.a == &c || k.b == &c; });
        if (it == contacts_.end()) break;
        const Contact ended = *it;
        contacts_.erase(it);
        if (sendExits && ended.delivered)
            Dispatch(ContactEvent::Exit, *ended.a, *ended.b, ended.key);
    }
}

void PhysicsWorld::ShapeChanged(Collider& c) {
    if (!c.registered_) return;
    shapeDirty_[c.slot_] = true;
    shapesDirty_ = true;
}

PhysicsWorld::CellRange PhysicsWorld::CellsOf(const WorldShape& s) const {
    if (!Finite(s.boundsMin) || !Finite(s.boundsMax)) return {};  // found by nothing
    return {CellIndex(s.boundsMin.x, cellSize), CellIndex(s.boundsMin.z, cellSize),
            CellIndex(s.boundsMax.x, cellSize), CellIndex(s.boundsMax.z, cellSize)};
}

std::uint32_t PhysicsWorld::Bucket(int x, int z) const {
    return Mix(x, z) & bucketMask_;
}

void PhysicsWorld::Recapture(std::uint32_t slot) {
    const Collider& c = *colliders_[slot];
    versions_[slot] = c.transform().Version();
    shapes_[slot] = CaptureShape(c);
    shapeDirty_[slot] = false;
    const CellRange cells = CellsOf(shapes_[slot]);
    if (cells == cells_[slot]) return;
    cells_[slot] = cells;
    const long count = (static_cast<long>(cells.maxX) - cells.minX + 1) *
                       (static_cast<long>(cells.maxZ) - cells.minZ + 1);
    oversized_[slot] = count > kMaxCellsPerCollider;
    rebin_ = true;
}

void PhysicsWorld::Rebin() {
    oversizedSlots_.clear();
    std::size_t total = 0;
    for (std::uint32_t slot = 0; slot < colliders_.size(); ++slot) {
        if (oversized_[slot]) {
            oversizedSlots_.push_back(slot);
            continue;
        }
        const CellRange& r = cells_[slot];
        if (r.maxX >= r.minX)
            total += static_cast<std::size_t>(r.maxX - r.minX + 1) * (r.maxZ - r.minZ + 1);
    }
    std::uint32_t buckets = 16;
    while (buckets < total) buckets <<= 1;
    bucketMask_ = buckets - 1;
    bucketStart_.assign(buckets + 1, 0);
    entries_.resize(total);
    auto forEachCell = [&](auto&& f) {
        for (std::uint32_t slot = 0; slot < colliders_.size(); ++slot) {
            if (oversized_[slot]) continue;
            const CellRange& r = cells_[slot];
            for (int x = r.minX; x <= r.maxX; ++x)
                for (int z = r.minZ; z <= r.maxZ; ++z) f(slot, x, z);
        }
    };
    forEachCell([&](std::uint32_t, int x, int z) { ++bucketStart_[Bucket(x, z) + 1]; });
    for (std::uint32_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
    // Fill each bucket from its start; bucketStart_ is restored by the shift below.
    forEachCell([&](std::uint32_t slot, int x, int z) {
        entries_[bucketStart_[Bucket(x, z)]++] = {CellKey(x, z), slot};
    });
    for (std::uint32_t b = buckets; b > 0; --b) bucketStart_[b] = bucketStart_[b - 1];
    bucketStart_[0] = 0;
    rebin_ = false;
}

void PhysicsWorld::Sync(bool force) {
    if (!force && !shapesDirty_ && !rebin_ && Transform::ChangeCount() == syncedChange_) return;
    for (std::uint32_t slot = 0; slot < colliders_.size(); ++slot)
        if (force || shapeDirty_[slot] ||
            versions_[slot] != colliders_[slot]->transform().Version())
            Recapture(slot);
    syncedChange_ = Transform::ChangeCount();
    shapesDirty_ = false;
    if (rebin_) Rebin();
}

std::uint32_t PhysicsWorld::NextStamp() {
    if (++stamp_ == 0) {
        std::fill(stamps_.begin(), stamps_.end(), 0u);
        stamp_ = 1;
    }
    return stamp_;
}

template <class F>
void PhysicsWorld::ForEachNear(const CellRange& r, F&& f) {
    const long cells =
        (static_cast<long>(r.maxX) - r.minX + 1) * (static_cast<long>(r.maxZ) - r.minZ + 1);
    if (cells <= 0) return;
    if (cells > static_cast<long>(entries_.size())) {
        // Cheaper to look at everything than to visit the cells one by one.
        for (std::uint32_t slot = 0; slot < colliders_.size(); ++slot) f(slot);
        return;
    }
    const std::uint32_t stamp = NextStamp();
    for (int x = r.minX; x <= r.maxX; ++x) {
        for (int z = r.minZ; z <= r.maxZ; ++z) {
            const std::uint64_t key = CellKey(x, z);
            const std::uint32_t b = Bucket(x, z);
            for (std::uint32_t e = bucketStart_[b]; e < bucketStart_[b + 1]; ++e) {
                const Entry& entry = entries_[e];
                if (entry.key != key || stamps_[entry.slot] == stamp) continue;
                stamps_[entry.slot] = stamp;
                f(entry.slot);
            }
        }
    }
    for (std::uint32_t slot : oversizedSlots_) f(slot);
}

int PhysicsWorld::OverlapSphere(glm::vec3 centre, float radius, std::span<Collider*> results,
                                LayerMask mask) {
    if (results.empty() || !(radius >= 0) || !std::isfinite(radius) || !Finite(centre)) return 0;
    Sync();
    hits_.clear();
    const CellRange range{
        CellIndex(centre.x - radius, cellSize), CellIndex(centre.z - radius, cellSize),
        CellIndex(centre.x + radius, cellSize), CellIndex(centre.z + radius, cellSize)};
    ForEachNear(range, [&](std::uint32_t slot) {
        Collider* c = colliders_[slot];
        if (!mask.Contains(c->gameObject().Layer())) return;
        const float d = DistanceToShape(shapes_[slot], centre);
        if (d <= radius) hits_.push_back({d, c->id_, c});
    });
    const std::size_t n = std::min(hits_.size(), results.size());
    std::partial_sort(hits_.begin(), hits_.begin() + static_cast<std::ptrdiff_t>(n), hits_.end(),
                      [](const Hit& a, const Hit& b) {
                          return a.distance != b.distance ? a.distance < b.distance : a.id < b.id;
                      });
    for (std::size_t i = 0; i < n; ++i) results[i] = hits_[i].collider;
    return static_cast<int>(n);
}

PhysicsWorld::Contact* PhysicsWorld::FindContact(std::uint64_t key) {
    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key,
                               [](const Contact& c, std::uint64_t k) { return c.key < k; });
    return it != contacts_.end() && it->key == key ? &*it : nullptr;
}

void PhysicsWorld::Notify(Collider& self, Collider& other,
                          void (ITriggerReceiver::*call)(Collider&)) {
    GameObject& object = self.gameObject();
    if (!object.ActiveInHierarchy() || object.IsBeingDestroyed()) return;
    // Looking receivers up with dynamic_cast on every contact and frame is costly: keep them until
    // a component is added or one of them is destroyed.
    bool stale = self.receiversScannedAt_ != object.Components().size();
    for (const Collider::Receiver& r : self.receivers_) stale = stale || !r.component;
    if (stale) {
        self.receivers_.clear();
        for (const auto& c : object.Components())
            if (auto* r = dynamic_cast<ITriggerReceiver*>(c.get()))
                self.receivers_.push_back({r, c.get()});
        self.receiversScannedAt_ = object.Components().size();
    }
    // By index, checking as it goes: a receiver may add or destroy components, or deactivate.
    for (std::size_t i = 0; i < self.receivers_.size(); ++i) {
        ITriggerReceiver* receiver = self.receivers_[i].receiver;
        Component* c = self.receivers_[i].component.Get();
        if (!c || c->IsBeingDestroyed()) continue;
        (receiver->*call)(other);
        if (!object.ActiveInHierarchy()) return;
    }
}

void PhysicsWorld::Dispatch(ContactEvent kind, Collider& a, Collider& b, std::uint64_t key) {
    void (ITriggerReceiver::*call)(Collider&) =
        kind == ContactEvent::Enter  ? &ITriggerReceiver::OnTriggerEnter
        : kind == ContactEvent::Stay ? &ITriggerReceiver::OnTriggerStay
                                     : &ITriggerReceiver::OnTriggerExit;
    Notify(a, b, call);
    // The first side's handlers may have ended the contact (and sent its exit already).
    if (kind != ContactEvent::Exit && !FindContact(key)) return;
    Notify(b, a, call);
}

void PhysicsWorld::StepTriggers() {
    Sync();
    found_.clear();
    const CellRange everything{-1000000000, -1000000000, 1000000000, 1000000000};
    for (std::uint32_t slot = 0; slot < colliders_.size(); ++slot) {
        Collider* t = colliders_[slot];
        if (!t->isTrigger_) continue;
        ForEachNear(oversized_[slot] ? everything : cells_[slot], [&](std::uint32_t o) {
            Collider* other = colliders_[o];
            if (o == slot || (other->isTrigger_ && other->id_ < t->id_))
                return;  // found from there
            if (&other->gameObject() == &t->gameObject()) return;
            if (!ShapesOverlap(shapes_[slot], shapes_[o])) return;
            Collider* lo = t->id_ < other->id_ ? t : other;
            Collider* hi = lo == t ? other : t;
            found_.push_back(
                {(static_cast<std::uint64_t>(lo->id_) << 32) | hi->id_, lo, hi, false});
        });
    }
    std::sort(found_.begin(), found_.end(),
              [](const Contact& a, const Contact& b) { return a.key < b.key; });

    events_.clear();
    std::size_t i = 0, j = 0;
    while (i < contacts_.size() || j < found_.size()) {
        if (j == found_.size() || (i < contacts_.size() && contacts_[i].key < found_[j].key)) {
            const Contact& old = contacts_[i++];
            if (old.delivered) events_.push_back({ContactEvent::Exit, old.key, old.a, old.b});
        } else if (i == contacts_.size() || found_[j].key < contacts_[i].key) {
            const Contact& now = found_[j++];
            events_.push_back({ContactEvent::Enter, now.key, now.a, now.b});
        } else {
            found_[j].delivered = contacts_[i].delivered;
            events_.push_back({contacts_[i].delivered ? ContactEvent::Stay : ContactEvent::Enter,
                               found_[j].key, found_[j].a, found_[j].b});
            ++i;
            ++j;
        }
    }
    contacts_.swap(found_);

    // Handlers may enable, disable or deactivate colliders; a contact that one of them ended
    // has left contacts_ (and sent its exit), so its pending enter or stay is dropped.
    for (std::size_t k = 0; k < events_.size(); ++k) {
        const PendingEvent e = events_[k];
        if (e.kind != ContactEvent::Exit) {
            Contact* c = FindContact(e.key);
            if (!c || c->a != e.a || c->b != e.b) continue;
            if (e.kind == ContactEvent::Stay && !c->delivered) continue;
            c->delivered = true;
        }
        Dispatch(e.kind, *e.a, *e.b, e.key);
    }
}

int Physics::OverlapSphereNonAlloc(glm::vec3 centre, float radius, std::span<Collider*> results,
                                   LayerMask mask) {
    return PhysicsWorld::Get().OverlapSphere(centre, radius, results, mask);
}

int Physics::OverlapSphereNonAlloc(glm::vec3 centre, float radius, Collider** results, int capacity,
                                   LayerMask mask) {
    if (!results || capacity <= 0) return 0;
    return OverlapSphereNonAlloc(
        centre, radius, std::span<Collider*>(results, static_cast<std::size_t>(capacity)), mask);
}

void Physics::SyncTransforms() {
    PhysicsWorld::Get().Sync(true);
}

void Physics::SetCellSize(float size) {
    if (!(size > 0.01f) || !std::isfinite(size)) {
        Log::Warning("Physics: cell size {} ignored (must be a positive number)", size);
        return;
    }
    PhysicsWorld& w = PhysicsWorld::Get();
    w.cellSize = size;
    w.Sync(true);
}

float Physics::CellSize() {
    return PhysicsWorld::Get().cellSize;
}
int Physics::ColliderCount() {
    return PhysicsWorld::Get().Count();
}

}  // namespace engine
