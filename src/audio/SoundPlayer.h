#pragma once
// SoundPlayer: plays one cue from the scene (on creation when playOnCreate is set) and can stop
// it at once or let a looping one end after its current pass. For buttons and animation events.
#include "audio/AudioKey.h"
#include "engine/core/Component.h"

namespace game {

class AudioData;

class SoundPlayer : public engine::Component {
public:
    const AudioData* audioData = nullptr;
    bool playOnCreate = false;
    // The sound last started; Invalid before the first play and after a stop or finish.
    AudioKey audioKey = AudioKey::Invalid;

    void Awake() override;
    // Starts the cue again; a sound still playing from an earlier call goes on by itself.
    void Play();
    void Stop();
    void Finish();
};

}  // namespace game
