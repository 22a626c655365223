/*
 * Marks the shared flag dead on destruction; Refs co-own it and can still read it.
 */
#include "engine/core/Ref.h"

namespace engine {

Object::~Object() {
    liveness_->alive = false;
    ++livenessChanges_;
    --liveCount_;
}

Object::Object() : liveness_(std::make_shared<detail::Liveness>()) {
    ++liveCount_;
}

}  // namespace engine
