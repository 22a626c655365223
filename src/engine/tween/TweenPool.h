#pragma once
// Internal to the tween module: the records of every tween, reused through a free list so that
// making a tween in steady play does not allocate. A handle names a record by index and
// generation; freeing a record bumps its generation, so stale handles find nothing.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/tween/TweenRecord.h"

namespace engine::tween {

class TweenPool {
public:
    // A fresh record (settings at their defaults, buffers kept from its last use), marked used
    // and alive.
    std::uint32_t Acquire();
    // Frees the record and the elements of a sequence, dropping what their callbacks captured.
    void Release(std::uint32_t index);

    Record& operator[](std::uint32_t index) { return records_[index]; }
    const Record& operator[](std::uint32_t index) const { return records_[index]; }
    std::uint32_t size() const { return static_cast<std::uint32_t>(records_.size()); }

    // The used record of that index and generation, or nullptr.
    Record* Find(std::uint32_t index, std::uint32_t generation);
    // Alive, and so is every sequence holding it.
    bool Live(const Record& r) const { return r.alive && (!r.nested || Live(records_[r.parent])); }

private:
    std::deque<Record> records_;  // a deque: callbacks may add records while one is in use
    std::vector<std::uint32_t> free_;
};

}  // namespace engine::tween
