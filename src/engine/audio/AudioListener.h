#pragma once
// AudioListener: where sounds are heard from - the position and rotation of its object. With
// none enabled, the listener stands at the origin facing +z. With several, the one enabled last
// listens.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    // The listening one, or nullptr.
    static AudioListener* Current();
};

}  // namespace engine
