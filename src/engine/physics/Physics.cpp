#include "engine/physics/Physics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/ITriggerReceiver.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// A collider reaching further than this many cells from its centre waits on the short list that
// every search checks, so that one large volume does not widen every search's margin.
constexpr float kMaxReachInCells = 2;
// The grid window holds at most this many cells per entered collider (or kMinCells); a sparser
// scene gets coarser cells.
constexpr double kCellsPerCollider = 4;
constexpr double kMinCells = 4096;
// Layers with colliders that the grid makes room for at once (a fight has its two sides and the
// volumes on the default layer).
constexpr std::size_t kBandRoom = 4;

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

bool Overlap(const glm::vec3& minA, const glm::vec3& maxA, const glm::vec3& minB,
             const glm::vec3& maxB) {
    return maxA.x >= minB.x && maxB.x >= minA.x && maxA.y >= minB.y && maxB.y >= minA.y &&
           maxA.z >= minB.z && maxB.z >= minA.z;
}

std::uint64_t PairKey(std::uint32_t lowId, std::uint32_t highId) {
    return (static_cast<std::uint64_t>(lowId) << 32) | highId;
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: colliders outliving static destruction at exit still find it.
    static PhysicsWorld& world = *new PhysicsWorld;
    return world;
}

PhysicsWorld::PhysicsWorld() {
    bands_.reserve(kLayerKeys);  // never grows in play
    std::fill(std::begin(bandOf_), std::end(bandOf_), -1);
    physicsPhase_ = FrameLoop::AddSystem(FramePhase::Physics, [this] { StepTriggers(); });
    reset_ = FrameLoop::OnReset().Subscribe([this] { Clear(); });
}

void PhysicsWorld::Clear() {
    for (Collider* c : colliders_) {
        if (!c) continue;
        c->registered_ = false;
        c->transform().RemoveObserver(*c);
    }
    colliders_.clear();
    owners_.clear();
    shapes_.clear();
    bodies_.clear();
    fat_.clear();
    cell_.clear();
    entryOf_.clear();
    queued_.clear();
    escaped_.clear();
    freeSlots_.clear();
    changed_.clear();
    escapedList_.clear();
    firstAsHigher_.clear();
    nextAsHigher_.clear();
    ending_.clear();
    live_ = 0;
    bands_.clear();
    std::fill(std::begin(bandOf_), std::end(bandOf_), -1);
    cellStart_.clear();
    entries_.clear();
    offGrid_.clear();
    movers_.clear();
    std::fill(std::begin(moversOn_), std::end(moversOn_), 0);
    moverChecks_ = 0;
    gridWidth_ = gridDepth_ = 0;
    rebuild_ = true;
    pairs_.clear();
    newPairs_.clear();
    merged_.clear();
    events_.clear();
    hits_.clear();
    nextId_ = 1;
}

void PhysicsWorld::Register(Collider& c) {
    if (c.registered_) return;
    c.registered_ = true;
    std::uint32_t slot;
    if (freeSlots_.empty()) {
        slot = static_cast<std::uint32_t>(colliders_.size());
        colliders_.push_back(nullptr);
        owners_.push_back(nullptr);
        shapes_.emplace_back();
        bodies_.emplace_back();
        fat_.emplace_back();
        cell_.push_back(kNowhere);
        entryOf_.push_back(0);
        queued_.push_back(0);
        escaped_.push_back(0);
        firstAsHigher_.push_back(kNoPair);
        // Lists of slots never hold more than every slot: sized once here, not mid-frame.
        for (auto* list : {&changed_, &escapedList_, &offGrid_})
            list->reserve(colliders_.capacity());
        movers_.reserve(colliders_.capacity());
        entries_.reserve(colliders_.capacity());
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    colliders_[slot] = &c;
    owners_[slot] = &c.gameObject();
    // Bounds that contain nothing: the first capture always looks for pairs.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    fat_[slot] = {glm::vec3(nan), glm::vec3(nan)};
    cell_[slot] = kNowhere;  // a mover once captured
    bodies_[slot].layerBit = LayerBit(c.gameObject().Layer());
    c.slot_ = slot;
    ++live_;
    c.transform().AddObserver(c);
    c.Refresh();  // the receivers now rather than at its first contact, in play
    Changed(c);
}

void PhysicsWorld::Unregister(Collider& c, bool sendExits) {
    if (!c.registered_) return;
    c.registered_ = false;
    c.transform().RemoveObserver(c);
    const std::uint32_t slot = c.slot_;
    colliders_[slot] = nullptr;
    queued_[slot] = escaped_[slot] = 0;
    --live_;
    if (!rebuild_) {
        if (cell_[slot] >= 0) entries_[entryOf_[slot]].slot = kDeadEntry;
        if (cell_[slot] == kOffGrid) std::erase(offGrid_, slot);
        if (cell_[slot] == kMoved) {
            const auto mover = std::find_if(movers_.begin(), movers_.end(),
                                            [slot](const Mover& m) { return m.slot == slot; });
            --moversOn_[LayerKey(mover->layerBit)];
            movers_.erase(mover);
        }
    }
    cell_[slot] = kNowhere;
    EndPairsOf(c, slot, sendExits);
    // Reused only now, so that no exit handler's new collider takes the slot meanwhile.
    freeSlots_.push_back(slot);
}

void PhysicsWorld::EndPairsOf(Collider& c, std::uint32_t slot, bool sendExits) {
    // The pairs are ended where they lie, then the exits go out: a handler may end other
    // contacts (and come back here), so the ended contacts wait on a stack of their own. Key
    // order: first the pairs with lower ids (on the slot's list), then the run of its own id.
    const std::size_t first = ending_.size();
    const auto endPair = [&](Pair& p) {
        if (p.ended) return;  // a previous registration's, or the slot's previous collider's
        p.ended = true;
        if (sendExits && p.touching && p.delivered)
            ending_.push_back({ContactEvent::Exit, ~0u, p.key, p.a == slot ? &c : colliders_[p.a],
                               p.b == slot ? &c : colliders_[p.b]});
    };
    for (std::uint32_t k = firstAsHigher_[slot]; k != kNoPair; k = nextAsHigher_[k])
        endPair(pairs_[k]);
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), PairKey(c.id_, 0),
                               [](const Pair& p, std::uint64_t k) { return p.key < k; });
    for (; it != pairs_.end() && it->key >> 32 == c.id_; ++it) endPair(*it);
    for (std::size_t i = first; i < ending_.size(); ++i) {
        const PendingEvent e = ending_[i];
        Dispatch(e.kind, *e.a, *e.b, e.key, e.index);
    }
    ending_.resize(first);
}

void PhysicsWorld::Changed(Collider& c) {
    if (!c.registered_ || queued_[c.slot_]) return;
    queued_[c.slot_] = 1;
    changed_.push_back(c.slot_);
}

int PhysicsWorld::Column(float x) const {
    const float f = std::floor((x - gridOrigin_.x) * gridInverse_);
    return f < 0 ? -1 : f >= static_cast<float>(gridWidth_) ? gridWidth_ : static_cast<int>(f);
}

int PhysicsWorld::Row(float z) const {
    const float f = std::floor((z - gridOrigin_.y) * gridInverse_);
    return f < 0 ? -1 : f >= static_cast<float>(gridDepth_) ? gridDepth_ : static_cast<int>(f);
}

int PhysicsWorld::CellFor(const Body& b) const {
    if (!Finite(b.centre) || !std::isfinite(b.reach)) return kNowhere;
    if (b.reach > kMaxReachInCells * cellSize_) return kOffGrid;
    const int x = Column(b.centre.x), z = Row(b.centre.z);
    if (x < 0 || x >= gridWidth_ || z < 0 || z >= gridDepth_) return -3;
    return z * gridWidth_ + x;
}

PhysicsWorld::Entry PhysicsWorld::EntryOf(std::uint32_t slot) const {
    const Body& b = bodies_[slot];
    return {b.centre, b.reach, b.layerBit, slot, b.id, b.sphere};
}

void PhysicsWorld::Recapture(std::uint32_t slot) {
    const Collider& c = *colliders_[slot];
    WorldShape& s = shapes_[slot];
    CaptureShape(c, owners_[slot]->transform(), s);
    Body& b = bodies_[slot];
    const bool wasTrigger = b.trigger;
    b.id = c.id_;
    b.trigger = c.isTrigger_;
    b.sphere = s.type == ColliderShape::Sphere;
    if (b.sphere) {
        b.centre = s.center;
        b.reach = s.radius;
    } else {
        b.centre = (s.boundsMin + s.boundsMax) * 0.5f;
        const float reach = glm::length(s.boundsMax - s.boundsMin) * 0.5f;
        b.reach = reach + BoundsSlack(reach + glm::length(b.centre));
    }

    // The enlarged bounds follow the bounds within fatMargin either way; leaving them (or
    // growing too loose around a shrunk shape) is what sends a collider looking for new pairs.
    Box& fat = fat_[slot];
    const glm::vec3 loose(2 * fatMargin);
    const bool within = glm::all(glm::greaterThanEqual(s.boundsMin, fat.min)) &&
                        glm::all(glm::lessThanEqual(s.boundsMax, fat.max)) &&
                        glm::all(glm::greaterThanEqual(fat.min, s.boundsMin - loose)) &&
                        glm::all(glm::lessThanEqual(fat.max, s.boundsMax + loose));
    if (!within || wasTrigger != b.trigger) {
        fat = {s.boundsMin - glm::vec3(fatMargin), s.boundsMax + glm::vec3(fatMargin)};
        Escape(slot);
    }

    if (rebuild_) return;
    const int was = cell_[slot];
    if (was == kMoved) return;  // a mover until the next rebuild
    const int cell = CellFor(b);
    if (cell == was && (cell < 0 || b.reach <= bands_[BandOf(b.layerBit)].margin)) {
        if (cell >= 0) {
            Entry& e = entries_[entryOf_[slot]];  // only the sphere moves within its cell
            e.centre = b.centre;
            e.reach = b.reach;
            e.sphere = b.sphere;
        }
        return;
    }
    // Out of its cell (or reaching past its band's margin): off the grid until the next rebuild.
    if (was == kOffGrid) {
        rebuild_ = true;
        return;
    }
    if (was >= 0) entries_[entryOf_[slot]].slot = kDeadEntry;
    cell_[slot] = kMoved;
    movers_.push_back({slot, b.layerBit});
    ++moversOn_[LayerKey(b.layerBit)];
}

void PhysicsWorld::Escape(std::uint32_t slot) {
    if (escaped_[slot]) return;
    escaped_[slot] = 1;
    escapedList_.push_back(slot);
}

void PhysicsWorld::SetLayerContacts(int layerA, int layerB, bool contact) {
    const std::uint32_t a = LayerBit(layerA), b = LayerBit(layerB);
    if (!a || !b || Contacts(a, b) == contact) return;
    const int i = std::countr_zero(a), j = std::countr_zero(b);
    apart_[static_cast<std::size_t>(i)] ^= b;
    if (i != j) apart_[static_cast<std::size_t>(j)] ^= a;
    // Pairs now apart end at the next step; pairs now allowed are looked for there.
    if (contact)
        for (std::uint32_t slot = 0; slot < colliders_.size(); ++slot)
            if (colliders_[slot]) Escape(slot);
}

void PhysicsWorld::Rebuild() {
    rebuild_ = false;
    offGrid_.clear();
    movers_.clear();
    std::fill(std::begin(moversOn_), std::end(moversOn_), 0);
    moverChecks_ = 0;
    entries_.clear();
    bands_.clear();
    std::fill(std::begin(bandOf_), std::end(bandOf_), -1);
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    std::size_t count = 0;
    gridWidth_ = gridDepth_ = 1;  // so that CellFor sorts bodies into the kinds below
    gridCell_ = cellSize_;
    gridInverse_ = 1 / gridCell_;
    for (std::uint32_t slot = 0; slot < colliders_.size(); ++slot) {
        if (!colliders_[slot]) continue;
        const Body& b = bodies_[slot];
        const int kind = CellFor(b);
        cell_[slot] = kind == kNowhere || kind == kOffGrid ? kind : 0;  // its cell comes below
        if (kind == kNowhere) continue;
        if (kind == kOffGrid) {
            offGrid_.push_back(slot);
            continue;
        }
        lo = glm::min(lo, glm::vec2(b.centre.x, b.centre.z));
        hi = glm::max(hi, glm::vec2(b.centre.x, b.centre.z));
        std::int8_t& band = bandOf_[LayerKey(b.layerBit)];
        if (band < 0) {
            band = static_cast<std::int8_t>(bands_.size());
            bands_.push_back({b.layerBit, 0});
        }
        bands_[static_cast<std::size_t>(band)].margin =
            std::max(bands_[static_cast<std::size_t>(band)].margin, b.reach);
        ++count;
    }
    if (count == 0) {
        gridWidth_ = gridDepth_ = 0;
        cellStart_.assign(1, 0);
        return;
    }
    gridOrigin_ = lo;
    const double cap = std::max(kMinCells, kCellsPerCollider * static_cast<double>(count));
    for (;;) {
        const double w = std::floor((static_cast<double>(hi.x) - lo.x) / gridCell_) + 1;
        const double d = std::floor((static_cast<double>(hi.y) - lo.y) / gridCell_) + 1;
        if (w * d <= cap) {
            gridWidth_ = static_cast<int>(w) + 1;  // a column and a row to spare for rounding
            gridDepth_ = static_cast<int>(d) + 1;
            break;
        }
        gridCell_ *= 2;
        gridInverse_ = 1 / gridCell_;
    }
    const std::size_t cells = static_cast<std::size_t>(gridWidth_) * gridDepth_;
    const std::size_t total = cells * bands_.size();
    const auto index = [&](std::uint32_t slot) {
        return static_cast<std::size_t>(BandOf(bodies_[slot].layerBit)) * cells +
               static_cast<std::size_t>(cell_[slot]);
    };
    // Room for any grid of this many bodies (w * d <= cap, plus the spare row and column) on a
    // few layers, so neither a fight spreading out nor the first volumes of another layer grow
    // it while the count stays.
    cellStart_.reserve(static_cast<std::size_t>(3 * cap) * std::max(bands_.size(), kBandRoom) + 2);
    cellStart_.assign(total + 1, 0);
    for (std::uint32_t slot = 0; slot < colliders_.size(); ++slot) {
        if (!colliders_[slot] || cell_[slot] < 0) continue;
        cell_[slot] = CellFor(bodies_[slot]);
        ++cellStart_[index(slot) + 1];
    }
    for (std::size_t c = 0; c < total; ++c) cellStart_[c + 1] += cellStart_[c];
    entries_.resize(count);
    // Fill each cell from its start; cellStart_ is restored by the shift below.
    for (std::uint32_t slot = 0; slot < colliders_.size(); ++slot) {
        if (!colliders_[slot] || cell_[slot] < 0) continue;
        const std::uint32_t at = cellStart_[index(slot)]++;
        entries_[at] = EntryOf(slot);
        entryOf_[slot] = at;
    }
    for (std::size_t c = total; c > 0; --c) cellStart_[c] = cellStart_[c - 1];
    cellStart_[0] = 0;
}

int PhysicsWorld::LayerKey(std::uint32_t layerBit) {
    return layerBit ? std::countr_zero(layerBit) : kLayerKeys - 1;
}

void PhysicsWorld::Sync(bool force) {
    if (GameObject::LayerChangeCount() != syncedLayers_) {
        syncedLayers_ = GameObject::LayerChangeCount();
        // A collider changing layers changes bands: the grid is sorted again.
        for (std::uint32_t slot = 0; slot < colliders_.size(); ++slot) {
            if (!colliders_[slot]) continue;
            const std::uint32_t bit = LayerBit(colliders_[slot]->gameObject().Layer());
            if (bit == bodies_[slot].layerBit) continue;
            bodies_[slot].layerBit = bit;
            rebuild_ = true;
            // Its contacts may be with other layers now: it looks for pairs again.
            Escape(slot);
        }
    }
    if (force)
        for (Collider* c : colliders_)
            if (c) Changed(*c);
    // By index: nothing here adds to the list, but it may be long.
    for (std::size_t i = 0; i < changed_.size(); ++i) {
        const std::uint32_t slot = changed_[i];
        if (!queued_[slot]) continue;  // unregistered meanwhile
        queued_[slot] = 0;
        Recapture(slot);
    }
    changed_.clear();
    if (rebuild_) Rebuild();
}

template <class F>
void PhysicsWorld::ForEachRun(glm::vec2 lo, glm::vec2 hi, std::uint32_t layers, F&& f) const {
    const std::size_t cells = static_cast<std::size_t>(gridWidth_) * gridDepth_;
    const float slackX = BoundsSlack(std::max(std::abs(lo.x), std::abs(hi.x)));
    const float slackZ = BoundsSlack(std::max(std::abs(lo.y), std::abs(hi.y)));
    for (std::size_t b = 0; b < bands_.size(); ++b) {
        const Band& band = bands_[b];
        if (layers != kEveryLayer && !(band.layerBit & layers)) continue;
        const float mx = band.margin + slackX, mz = band.margin + slackZ;
        const int x0 = std::max(Column(lo.x - mx), 0),
                  x1 = std::min(Column(hi.x + mx), gridWidth_ - 1);
        const int z0 = std::max(Row(lo.y - mz), 0), z1 = std::min(Row(hi.y + mz), gridDepth_ - 1);
        for (int z = z0; z <= z1 && x0 <= x1; ++z) {
            const std::size_t row = b * cells + static_cast<std::size_t>(z) * gridWidth_;
            f(cellStart_[row + x0], cellStart_[row + x1 + 1]);
        }
    }
}

template <class F>
void PhysicsWorld::ForEachNear(glm::vec2 lo, glm::vec2 hi, std::uint32_t layers, F&& f) {
    // Movers on the layers searched cost a search a look each; once that has added up to a pass
    // over the grid (its entries and its cells, which a sort walks three times), sorting them
    // back in is the cheaper way.
    if (moverChecks_ > entries_.size() + cellStart_.size() + 64) Rebuild();
    ForEachRun(lo, hi, layers, [&](std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t e = begin; e < end; ++e)
            if (entries_[e].slot != kDeadEntry) f(entries_[e]);
    });
    for (std::uint32_t slot : offGrid_) f(EntryOf(slot));
    // Only the movers on the layers asked for are looked at, and counted.
    for (const Mover& m : movers_) {
        if (layers != kEveryLayer && !(m.layerBit & layers)) continue;
        ++moverChecks_;
        f(EntryOf(m.slot));
    }
}

bool PhysicsWorld::Touches(const Entry& e, glm::vec3 centre, float radius, std::uint32_t layers,
                           float& distance) const {
    if (!(e.layerBit & layers)) return false;
    // Exact for a sphere; for other shapes its bounding sphere, then the shape.
    if (!SpheresTouch(e.centre, e.reach, centre, radius)) return false;
    if (e.sphere) {
        distance = SphereDistance(e.centre, e.reach, centre);
        return true;
    }
    if (!SphereTouches(shapes_[e.slot], centre, radius)) return false;
    distance = DistanceToShape(shapes_[e.slot], centre);
    return true;
}

int PhysicsWorld::OverlapSphere(glm::vec3 centre, float radius, std::span<Collider*> results,
                                LayerMask mask) {
    if (results.empty() || !(radius >= 0) || !std::isfinite(radius) || !Finite(centre)) return 0;
    Sync();
    hits_.clear();
    const std::uint32_t bits = mask.bits;
    ForEachNear({centre.x - radius, centre.z - radius}, {centre.x + radius, centre.z + radius},
                bits, [&](const Entry& e) {
                    float distance;
                    if (Touches(e, centre, radius, bits, distance))
                        hits_.push_back({distance, e.id, e.slot});
                });
    const std::size_t n = std::min(hits_.size(), results.size());
    std::partial_sort(hits_.begin(), hits_.begin() + static_cast<std::ptrdiff_t>(n), hits_.end(),
                      Nearer);
    for (std::size_t i = 0; i < n; ++i) results[i] = colliders_[hits_[i].slot];
    return static_cast<int>(n);
}

bool PhysicsWorld::OverlapSphereFinds(const Collider& c, glm::vec3 centre, float radius,
                                      std::size_t capacity, LayerMask mask) {
    if (capacity == 0 || !(radius >= 0) || !std::isfinite(radius) || !Finite(centre)) return false;
    Sync();
    if (!c.registered_ || cell_[c.slot_] == kNowhere) return false;  // a query finds none of it
    const std::uint32_t bits = mask.bits;
    const Entry self = EntryOf(c.slot_);
    Hit mine{0, self.id, self.slot};
    if (!Touches(self, centre, radius, bits, mine.distance)) return false;
    // It is kept when fewer than `capacity` others come before it. Those are among the entries a
    // search looks at (the collider itself one of them): when there are no more entries than
    // room, none needs reading.
    const glm::vec2 lo{centre.x - radius, centre.z - radius},
        hi{centre.x + radius, centre.z + radius};
    std::size_t looked = offGrid_.size();
    for (std::uint32_t rest = bits; rest; rest &= rest - 1)
        looked += moversOn_[std::countr_zero(rest)];
    ForEachRun(lo, hi, bits,
               [&](std::uint32_t begin, std::uint32_t end) { looked += end - begin; });
    if (looked <= capacity) return true;
    std::size_t before = 0;
    ForEachNear(lo, hi, bits, [&](const Entry& e) {
        Hit other{0, e.id, e.slot};
        if (e.slot != self.slot && Touches(e, centre, radius, bits, other.distance) &&
            Nearer(other, mine))
            ++before;
    });
    return before < capacity;
}

PhysicsWorld::Pair* PhysicsWorld::FindPair(std::uint64_t key, std::uint32_t index) {
    Pair* p = nullptr;
    if (index < pairs_.size() && pairs_[index].key == key) {
        p = &pairs_[index];
    } else {
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                                   [](const Pair& q, std::uint64_t k) { return q.key < k; });
        if (it != pairs_.end() && it->key == key) p = &*it;
    }
    return p && !p->ended ? p : nullptr;
}

int PhysicsWorld::ContactCount() const {
    return static_cast<int>(std::count_if(pairs_.begin(), pairs_.end(),
                                          [](const Pair& p) { return p.touching && !p.ended; }));
}

void PhysicsWorld::LinkPairs() {
    std::fill(firstAsHigher_.begin(), firstAsHigher_.end(), kNoPair);
    nextAsHigher_.resize(pairs_.size());
    for (std::size_t k = pairs_.size(); k-- > 0;) {
        std::uint32_t& first = firstAsHigher_[pairs_[k].b];
        nextAsHigher_[k] = first;
        first = static_cast<std::uint32_t>(k);
    }
}

void PhysicsWorld::FindNewPairs() {
    newPairs_.clear();
    const float loose = 2 * fatMargin;
    for (std::uint32_t slot : escapedList_) {
        if (!escaped_[slot]) continue;  // unregistered meanwhile
        const Box& fat = fat_[slot];
        if (!Finite(fat.min) || !Finite(fat.max)) continue;
        const Body& self = bodies_[slot];
        // Another collider's enlarged bounds lie within loose of its bounds, so its bounding
        // sphere is within loose of any enlarged bounds it overlaps.
        ForEachNear({fat.min.x - loose, fat.min.z - loose}, {fat.max.x + loose, fat.max.z + loose},
                    kEveryLayer, [&](const Entry& e) {
                        const std::uint32_t o = e.slot;
                        if (o == slot) return;
                        const Body& other = bodies_[o];
                        if (!self.trigger && !other.trigger) return;
                        if (!Contacts(self.layerBit, other.layerBit)) return;
                        if (escaped_[o] && other.id < self.id) return;  // found from there
                        if (!Overlap(fat.min, fat.max, fat_[o].min, fat_[o].max)) return;
                        if (owners_[slot] == owners_[o]) return;
                        const bool selfFirst = self.id < other.id;
                        const std::uint64_t key =
                            selfFirst ? PairKey(self.id, other.id) : PairKey(other.id, self.id);
                        if (FindPair(key)) return;
                        newPairs_.push_back(
                            {key, selfFirst ? slot : o, selfFirst ? o : slot, false, false, false});
                    });
    }
    if (newPairs_.empty()) return;
    std::sort(newPairs_.begin(), newPairs_.end(),
              [](const Pair& x, const Pair& y) { return x.key < y.key; });
    newPairs_.erase(std::unique(newPairs_.begin(), newPairs_.end(),
                                [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                    newPairs_.end());
}

void PhysicsWorld::Notify(Collider& self, Collider& other,
                          void (ITriggerReceiver::*call)(Collider&)) {
    // A volume without receivers (a fighter's body) hears nothing: while no object's components
    // changed since its receivers were looked for, its object (cold here) is not read at all.
    if (!self.hasReceivers_ && self.componentsStamp_.Current()) return;
    GameObject& object = self.gameObject();
    if (!object.ActiveInHierarchy() || object.IsBeingDestroyed()) return;
    // Looking receivers up by type on every contact and frame is costly: keep them until the
    // object's components change.
    self.Refresh();
    // By index, checking as it goes: a receiver may add or destroy components, or deactivate.
    for (std::uint32_t i = 0; i < self.ReceiverCount(); ++i) {
        ITriggerReceiver* receiver = self.ReceiverAt(i).receiver;
        Component* c = self.ReceiverAt(i).component.Get();
        if (!c || c->IsBeingDestroyed()) continue;
        (receiver->*call)(other);
        if (!object.ActiveInHierarchy()) return;
    }
}

void PhysicsWorld::Dispatch(ContactEvent kind, Collider& a, Collider& b, std::uint64_t key,
                            std::uint32_t index) {
    void (ITriggerReceiver::*call)(Collider&) =
        kind == ContactEvent::Enter  ? &ITriggerReceiver::OnTriggerEnter
        : kind == ContactEvent::Stay ? &ITriggerReceiver::OnTriggerStay
                                     : &ITriggerReceiver::OnTriggerExit;
    Notify(a, b, call);
    // The first side's handlers may have ended the contact (and sent its exit already).
    if (kind != ContactEvent::Exit) {
        const Pair* p = FindPair(key, index);
        if (!p || !p->touching) return;
    }
    Notify(b, a, call);
}

void PhysicsWorld::StepTriggers() {
    Sync();
    FindNewPairs();

    // Every pair, the new ones merged in, in key order: touching now or not, and what that
    // means for its contact. Without new pairs the list is compacted where it is. Ended pairs
    // (their exits went out when they ended) are dropped.
    events_.clear();
    const bool merging = !newPairs_.empty();
    std::vector<Pair>& out = merging ? merged_ : pairs_;
    if (merging) merged_.resize(pairs_.size() + newPairs_.size());
    std::size_t kept = 0;
    for (std::size_t i = 0, j = 0; i < pairs_.size() || j < newPairs_.size();) {
        Pair p = j == newPairs_.size() || (i < pairs_.size() && pairs_[i].key < newPairs_[j].key)
                     ? pairs_[i++]
                     : newPairs_[j++];
        if (p.ended) continue;
        const Body& a = bodies_[p.a];
        const Body& b = bodies_[p.b];
        bool keep = (a.trigger || b.trigger) && Contacts(a.layerBit, b.layerBit);
        // A sphere against another shape is first tested against that shape's bounding sphere,
        // as a query does (a third of the pairs in a fight end there, their shapes unread); the
        // sphere's own shape is never read: its body holds its centre and radius.
        bool touching = false;
        if (keep && a.sphere && b.sphere)
            touching = SpheresTouch(a.centre, a.reach, b.centre, b.reach);
        else if (keep && (a.sphere || b.sphere))
            touching = SpheresTouch(a.centre, a.reach, b.centre, b.reach) &&
                       (a.sphere ? SphereOverlaps(shapes_[p.b], a.centre, a.reach)
                                 : SphereOverlaps(shapes_[p.a], b.centre, b.reach));
        else if (keep)
            touching = ShapesOverlap(shapes_[p.a], shapes_[p.b]);
        if (!touching && keep && (escaped_[p.a] || escaped_[p.b]))
            keep = Overlap(fat_[p.a].min, fat_[p.a].max, fat_[p.b].min, fat_[p.b].max);
        const auto index = static_cast<std::uint32_t>(kept);
        if (touching)
            events_.push_back({p.touching && p.delivered ? ContactEvent::Stay : ContactEvent::Enter,
                               index, p.key, colliders_[p.a], colliders_[p.b]});
        else if (p.touching && p.delivered)
            events_.push_back({ContactEvent::Exit, ~0u, p.key, colliders_[p.a], colliders_[p.b]});
        p.touching = touching;
        p.delivered = p.delivered && touching;
        if (keep) out[kept++] = p;
    }
    const bool moved = merging || kept != pairs_.size();
    out.resize(kept);
    if (merging) pairs_.swap(merged_);
    if (moved) LinkPairs();
    for (std::uint32_t slot : escapedList_) escaped_[slot] = 0;
    escapedList_.clear();

    // Handlers may enable, disable or deactivate colliders; a contact that one of them ended
    // has left the pairs (and sent its exit), so its pending enter or stay is dropped.
    for (std::size_t k = 0; k < events_.size(); ++k) {
        const PendingEvent e = events_[k];
        if (e.kind != ContactEvent::Exit) {
            Pair* p = FindPair(e.key, e.index);
            if (!p || !p->touching) continue;
            if (e.kind == ContactEvent::Stay && !p->delivered) continue;
            p->delivered = true;
        }
        Dispatch(e.kind, *e.a, *e.b, e.key, e.index);
    }
}

void PhysicsWorld::SetCellSize(float size) {
    cellSize_ = size;
    rebuild_ = true;
}

int Physics::OverlapSphereNonAlloc(glm::vec3 centre, float radius, std::span<Collider*> results,
                                   LayerMask mask) {
    return PhysicsWorld::Get().OverlapSphere(centre, radius, results, mask);
}

bool Physics::OverlapSphereFinds(const Collider& collider, glm::vec3 centre, float radius,
                                 int capacity, LayerMask mask) {
    if (capacity <= 0) return false;
    return PhysicsWorld::Get().OverlapSphereFinds(collider, centre, radius,
                                                  static_cast<std::size_t>(capacity), mask);
}

int Physics::OverlapSphereNonAlloc(glm::vec3 centre, float radius, Collider** results, int capacity,
                                   LayerMask mask) {
    if (!results || capacity <= 0) return 0;
    return OverlapSphereNonAlloc(
        centre, radius, std::span<Collider*>(results, static_cast<std::size_t>(capacity)), mask);
}

void Physics::SetLayerContacts(int layerA, int layerB, bool contact) {
    PhysicsWorld::Get().SetLayerContacts(layerA, layerB, contact);
}

bool Physics::LayerContacts(int layerA, int layerB) {
    return PhysicsWorld::Get().Contacts(LayerBit(layerA), LayerBit(layerB));
}

void Physics::SyncTransforms() {
    PhysicsWorld::Get().Sync(true);
}

void Physics::SetCellSize(float size) {
    if (!(size > 0.01f) || !std::isfinite(size)) {
        Log::Warning("Physics: cell size {} ignored (must be a positive number)", size);
        return;
    }
    PhysicsWorld::Get().SetCellSize(size);
}

float Physics::CellSize() {
    return PhysicsWorld::Get().CellSize();
}
int Physics::ColliderCount() {
    return PhysicsWorld::Get().Count();
}

}  // namespace engine
