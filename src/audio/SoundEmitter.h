#pragma once
// SoundEmitter: a pooled object with an audio source that plays one cue at a time. A cue that
// does not loop raises OnFinishedPlaying once its clip has run out and the source has stopped;
// the audio manager then gives the emitter back to the pool (which ends the wait).
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "foundation/PoolComponent.h"

namespace engine {
class AudioSource;
}

namespace game {

class AudioData;

class SoundEmitter : public PoolComponent {
public:
    engine::AudioSource* audioSource = nullptr;  // on the same object, taken in Awake
    engine::Event<SoundEmitter, SoundEmitter*> OnFinishedPlaying;

    void Awake() override;
    void OnGetFromPool() override {}
    void OnReleasedFromPool() override {}

    void Play(const AudioData& audio, glm::vec3 position);
    // A looping sound stops looping and ends with its current pass; others are left alone.
    void Finish();

private:
    // The clip length is not corrected for pitch: the per-frame check covers a longer sound.
    engine::Routine FinishedPlaying(float clipLength);
};

}  // namespace game
