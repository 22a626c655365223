#include "engine/core/Ref.h"

namespace engine {

Object::~Object() {
    if (liveness_) liveness_->alive = false;
}

const std::shared_ptr<detail::Liveness>& Object::LivenessToken() const {
    if (!liveness_) liveness_ = std::make_shared<detail::Liveness>();
    return liveness_;
}

}  // namespace engine
