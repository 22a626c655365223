#pragma once
// ButtonAction: calls an action when the Button on the same object is clicked. The scene
// builder wires buttons to their handlers with it (retry, next).
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

class ButtonAction : public engine::Component {
public:
    std::function<void()> action;

    void Awake() override;
    void OnDestroy() override { click_.Unsubscribe(); }

private:
    engine::Subscription click_;
};

}  // namespace game
