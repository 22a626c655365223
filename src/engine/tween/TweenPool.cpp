#include "engine/tween/TweenPool.h"

#include <utility>

namespace engine::tween {

std::uint32_t TweenPool::Acquire() {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& r = records_[index];
    const std::uint32_t generation = r.generation;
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

void TweenPool::Release(std::uint32_t index) {
    Record& r = records_[index];
    for (Element& e : r.elements)
        if (e.tween != kNone) Release(e.tween);
    r.elements.clear();
    r.used = r.alive = false;
    if (++r.generation == 0) r.generation = 1;
    // Drop captured state now rather than at reuse.
    r.guard.Reset();
    r.accessor = std::monostate{};
    r.onComplete = nullptr;
    r.onUpdate = nullptr;
    free_.push_back(index);
}

Record* TweenPool::Find(std::uint32_t index, std::uint32_t generation) {
    if (generation == 0 || index >= records_.size()) return nullptr;
    Record& r = records_[index];
    return r.used && r.generation == generation ? &r : nullptr;
}

}  // namespace engine::tween
