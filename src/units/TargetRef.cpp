/*
 * Setting a target resets seen_, so the next Get asks the reference again.
 */
#include "units/TargetRef.h"

#include "units/Damageable.h"

namespace game {

TargetRef::TargetRef(Damageable* target) : ref_(target) {}

TargetRef& TargetRef::operator=(Damageable* target) {
    ref_ = target;
    seen_ = kNever;
    return *this;
}

}  // namespace game
