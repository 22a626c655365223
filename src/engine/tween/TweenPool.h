#pragma once
// Internal to the tween module: the records of every tween, reused through a free list so that
// making a tween in steady play does not allocate. A handle names a record by index and
// generation; freeing a record bumps its generation, so stale handles find nothing.
//
// Records with the same target are chained, and an open-addressing table finds a target's chain,
// so killing or testing by target visits only that target's records. The table grows with the
// number of targets tweened at once and is reused, so steady play does not allocate.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/tween/TweenRecord.h"

namespace engine::tween {

class TweenPool {
public:
    // A fresh record (settings at their defaults, buffers kept from its last use), marked used
    // and alive.
    std::uint32_t Acquire();
    // Makes records up to `count` (free, each with room for `elementsEach` sequence elements),
    // so that a burst of tweens beyond what play has needed so far does not allocate.
    void Reserve(std::uint32_t count, std::size_t elementsEach);
    // Frees the record and the elements of a sequence, dropping what their callbacks captured.
    void Release(std::uint32_t index);

    Record& operator[](std::uint32_t index) { return blocks_[index / kBlock][index % kBlock]; }
    const Record& operator[](std::uint32_t index) const {
        return blocks_[index / kBlock][index % kBlock];
    }
    std::uint32_t size() const { return size_; }

    // Moves the record into the chain of `target` (none for nullptr).
    void SetTarget(std::uint32_t index, const void* target);
    // The first record of the target's chain (follow Record::nextOfTarget), or kNone.
    std::uint32_t FirstOfTarget(const void* target) const;

    // The used record of that index and generation, or nullptr.
    Record* Find(std::uint32_t index, std::uint32_t generation);
    // Alive, and so is every sequence holding it.
    bool Live(const Record& r) const { return r.alive && (!r.nested || Live((*this)[r.parent])); }

private:
    struct Head {
        const void* target = nullptr;  // nullptr: empty slot
        std::uint32_t first = kNone;
    };
    std::size_t SlotOf(const void* target) const;
    void Unlink(std::uint32_t index);
    void EraseHead(std::size_t slot);
    void Grow();
    // A fresh record at index size().
    Record& Add();

    // Records in blocks that never move, as callbacks may add records while one is in use; a
    // block holds neighbouring indices side by side, and the short list of blocks stays in the
    // cache where a deque's map of one block per record did not.
    static constexpr std::uint32_t kBlock = 64;
    std::vector<std::unique_ptr<Record[]>> blocks_;
    std::uint32_t size_ = 0;
    std::vector<std::uint32_t> free_;
    std::vector<Head> heads_;  // size a power of two, at most half full
    std::size_t headCount_ = 0;
};

}  // namespace engine::tween
