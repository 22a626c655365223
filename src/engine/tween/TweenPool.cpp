/*
 * Hands out tween records by index and takes them back, and keeps a hash table that leads from a
 * target to the chain of its records. Acquire draws on the free list and adds a record only when
 * that list is empty; Release unlinks a record, wipes it and puts its index back. SetTarget and
 * Unlink edit the chains, and both find a target's head through SlotOf, which needs an empty slot
 * to end a failed probe. Chains link record indices, so growing the table moves only the heads.
 */
#include "engine/tween/TweenPool.h"

#include <functional>
#include <utility>

namespace engine::tween {

std::uint32_t TweenPool::Acquire() {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = size_;
        Add();
    }
    Record& r = (*this)[index];
    // The generation outlives the reset: going back to 1 would let a handle from an earlier use
    // match again.
    const std::uint32_t generation = r.generation;
    // Both buffers are moved out first, because assigning a default record would throw away their
    // capacity.
    std::vector<glm::vec3> swings = std::move(r.swings);
    std::vector<Element> elements = std::move(r.elements);
    r = Record{};
    r.generation = generation;
    r.swings = std::move(swings);
    r.swings.clear();
    r.elements = std::move(elements);
    r.used = r.alive = true;
    return index;
}

void TweenPool::Reserve(std::uint32_t count, std::size_t elementsEach) {
    const std::uint32_t first = size();
    for (std::uint32_t index = first; index < count; ++index) Add().elements.reserve(elementsEach);
    // Handed out lowest first, after any record freed before (the free list is taken from its
    // back).
    const std::uint32_t added = count > first ? count - first : 0;
    // Three new records in an empty pool give the list 2, 1, 0, so the back yields index 0 first.
    free_.insert(free_.begin(), added, 0);
    for (std::uint32_t k = 0; k < added; ++k) free_[k] = count - 1 - k;
    // As many targets as records keep the table at most half full.
    while (heads_.size() < 2 * static_cast<std::size_t>(count)) Grow();
}

Record& TweenPool::Add() {
    if (size_ % kBlock == 0) blocks_.push_back(std::make_unique<Record[]>(kBlock));
    return (*this)[size_++];
}

void TweenPool::Release(std::uint32_t index) {
    Unlink(index);
    Record& r = (*this)[index];
    for (Element& e : r.elements)
        if (e.tween != kNone) Release(e.tween);
    r.elements.clear();
    r.used = r.alive = false;
    // Zero is skipped on wrap-around, since Find takes generation 0 to mean no record.
    if (++r.generation == 0) r.generation = 1;
    // Drop captured state now rather than at reuse.
    r.guard.Reset();
    r.accessor = std::monostate{};
    r.onComplete = nullptr;
    r.onUpdate = nullptr;
    // The index goes back last, so it can't be handed out again while the callbacks above are
    // still being destroyed.
    free_.push_back(index);
}

Record* TweenPool::Find(std::uint32_t index, std::uint32_t generation) {
    if (generation == 0 || index >= size_) return nullptr;
    Record& r = (*this)[index];
    return r.used && r.generation == generation ? &r : nullptr;
}

// Linear probing from the target's hash; the caller keeps the table less than full.
std::size_t TweenPool::SlotOf(const void* target) const {
    // The size is a power of two, so the mask wraps a slot number as a modulo would; an empty
    // table has no valid mask.
    const std::size_t mask = heads_.size() - 1;
    std::size_t slot = std::hash<const void*>{}(target)*0x9E3779B97F4A7C15ull >> 20 & mask;
    while (heads_[slot].target && heads_[slot].target != target) slot = (slot + 1) & mask;
    return slot;
}

std::uint32_t TweenPool::FirstOfTarget(const void* target) const {
    if (!target || heads_.empty()) return kNone;
    const Head& h = heads_[SlotOf(target)];
    return h.target ? h.first : kNone;
}

void TweenPool::SetTarget(std::uint32_t index, const void* target) {
    Record& r = (*this)[index];
    if (r.target == target) return;
    Unlink(index);
    r.target = target;
    if (!target) return;
    // Growing comes before the slot lookup because it moves the heads. With 64 slots, 32 heads
    // still fit; the next call finds 33 * 2 > 64 and doubles the table.
    if ((headCount_ + 1) * 2 > heads_.size()) Grow();
    Head& h = heads_[SlotOf(target)];
    if (!h.target) {
        h.target = target;
        ++headCount_;
    } else {
        (*this)[h.first].previousOfTarget = index;
        r.nextOfTarget = h.first;
    }
    h.first = index;
}

void TweenPool::Unlink(std::uint32_t index) {
    Record& r = (*this)[index];
    if (!r.target) return;
    if (r.nextOfTarget != kNone) (*this)[r.nextOfTarget].previousOfTarget = r.previousOfTarget;
    if (r.previousOfTarget != kNone) {
        (*this)[r.previousOfTarget].nextOfTarget = r.nextOfTarget;
    } else {
        // With no previous record this one is the chain's head, so the table entry must pass to
        // the next record or go away. SlotOf needs r.target, which is therefore cleared only
        // afterwards.
        const std::size_t slot = SlotOf(r.target);
        if (r.nextOfTarget != kNone)
            heads_[slot].first = r.nextOfTarget;
        else
            EraseHead(slot);
    }
    r.target = nullptr;
    r.nextOfTarget = r.previousOfTarget = kNone;
}

// Removes the head at `slot` and shifts later entries of its probe run back, so lookups never
// stop early at the gap.
void TweenPool::EraseHead(std::size_t slot) {
    const std::size_t mask = heads_.size() - 1;
    heads_[slot] = {};
    --headCount_;
    for (std::size_t next = (slot + 1) & mask; heads_[next].target; next = (next + 1) & mask) {
        // Each entry is lifted out before its slot is looked up, so it lands in the gap or back
        // where it was. If A and B both hash to slot 5 and B sits in 6, erasing A moves B to 5.
        const Head moved = heads_[next];
        heads_[next] = {};
        heads_[SlotOf(moved.target)] = moved;
    }
}

void TweenPool::Grow() {
    std::vector<Head> old = std::move(heads_);
    heads_.assign(old.empty() ? 64 : old.size() * 2, Head{});
    for (const Head& h : old)
        if (h.target) heads_[SlotOf(h.target)] = h;
}

}  // namespace engine::tween
