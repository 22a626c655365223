/*
 * Passes enable and update changes on to the owner's scene, and ties routines to the component:
 * they start only while its object is active and stop when the component is destroyed.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

Component::~Component() {
    RoutineScheduler::StopAllOf(*this);
}

Transform& Component::transform() const {
    return owner_->transform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Set before the scene is told, so IsActiveAndEnabled already answers for the new state during
    // the calls below.
    activeAndEnabled_ = enabled && owner_->ActiveInHierarchy();
    owner_->scene().RefreshListFlags(*this);
    owner_->scene().SetEnabledFromComponent(*this, enabled);
}

void Component::SetUpdating(bool updating) {
    if (updating_ == updating) return;
    updating_ = updating;
    owner_->scene().RefreshListFlags(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner_->ActiveInHierarchy() || destroying_) {
        Log::Warning("routine not started: '{}' is inactive", owner_->Name());
        return {};
    }
    return RoutineScheduler::Start(*this, std::move(routine));
}

}  // namespace engine
