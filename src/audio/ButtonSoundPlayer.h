#pragma once
// ButtonSoundPlayer: gives the Button on the same object its click sound.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Button;
}

namespace game {

class AudioData;

class ButtonSoundPlayer : public engine::Component {
public:
    const AudioData* audioData = nullptr;
    engine::Button* button = nullptr;  // found in Awake

    void Awake() override;
    void OnDestroy() override { click_.Unsubscribe(); }

    void OnClick();

private:
    engine::Subscription click_;
};

}  // namespace game
