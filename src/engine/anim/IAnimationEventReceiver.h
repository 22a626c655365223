#pragma once
// Implemented by components that handle animation events. An event is delivered to every
// receiver on the animated object; when it has none, to those of its nearest ancestor that has
// any (so a controller on a child body reaches the driver on the unit).
#include <string_view>

namespace engine {

class IAnimationEventReceiver {
public:
    virtual void OnAnimationEvent(std::string_view function) = 0;

protected:
    ~IAnimationEventReceiver() = default;
};

}  // namespace engine
