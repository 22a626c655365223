#include "engine/core/Ref.h"

namespace engine {

Object::~Object() {
    if (liveness_) liveness_->alive = false;
    ++livenessChanges_;
    --liveCount_;
}

Object::Object() : liveness_(std::make_shared<detail::Liveness>()) {
    ++liveCount_;
}

const std::shared_ptr<detail::Liveness>& Object::LivenessToken() const {
    return liveness_;
}

}  // namespace engine
