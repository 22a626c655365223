#pragma once
// PulseAnimation: an idle animation that gently grows and shrinks its element for as long as the
// component is enabled; disabling it stops the pulse and puts the element back at its own scale.
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace game {

class PulseAnimation : public engine::Component {
public:
    float peakScale = 1.06f;   // times the element's scale at the top of a pulse
    float halfPeriod = 0.55f;  // seconds from rest to the peak

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Tween pulse_;
    glm::vec3 restScale_{1};
};

}  // namespace game
