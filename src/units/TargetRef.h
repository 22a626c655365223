#pragma once
// TargetRef: how a fighter holds what it fights. It reads like engine::Ref<Damageable> (none once
// the target is destroyed or hidden) and keeps its last answer while no object anywhere was
// destroyed, hidden or shown (Object::LivenessChanges) and it was not set again: a fighter checks
// its target every frame, and in a large fight the target's liveness block is a cold read each
// time, while objects rarely go in a fight (a despawn now and then).
#include <cstdint>

#include "engine/core/Ref.h"

namespace game {

class Damageable;

class TargetRef {
public:
    TargetRef() = default;
    TargetRef(Damageable* target);
    TargetRef& operator=(Damageable* target);
    void Reset() { *this = nullptr; }

    Damageable* Get() const {
        const std::uint64_t changes = engine::Object::LivenessChanges();
        if (seen_ != changes) {
            got_ = ref_.Get();
            seen_ = changes;
        }
        return got_;
    }
    Damageable* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Damageable* other) const { return Get() == other; }

private:
    static constexpr std::uint64_t kNever = ~0ull;
    // The last answer first: read every frame, the reference itself only after a change.
    mutable Damageable* got_ = nullptr;
    mutable std::uint64_t seen_ = kNever;
    engine::Ref<Damageable> ref_;
};

}  // namespace game
