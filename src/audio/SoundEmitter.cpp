/*
 * Plays one cue on its own audio source and reports when it ends. Play and Finish start the same
 * waiting routine: Play for a cue that does not loop, Finish for one that did until then.
 */
#include "audio/SoundEmitter.h"

#include "audio/AudioData.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

void SoundEmitter::Awake() {
    audioSource = GetComponent<engine::AudioSource>();
    BF_ASSERT(audioSource, "a sound emitter needs an AudioSource on its object");
    audioSource->SetPlayOnAwake(false);
    OnFinishedPlaying.Reserve(1);  // the audio manager listens while a sound plays
}

void SoundEmitter::Play(const AudioData& audio, glm::vec3 position) {
    audio.ApplyTo(*audioSource);
    transform().SetPosition(position);
    audioSource->SetPlaybackTime(0);
    audioSource->Play();
    if (!audio.looping)
        StartRoutine(FinishedPlaying(static_cast<float>(audioSource->Clip()->Length())));
}

void SoundEmitter::Finish() {
    if (!audioSource->Loop()) return;
    audioSource->SetLoop(false);
    // With 1.5 of 4 seconds played, the routine waits 2.5.
    const double left = audioSource->Clip()->Length() - audioSource->PlaybackTime();
    StartRoutine(FinishedPlaying(static_cast<float>(left)));
}

engine::Routine SoundEmitter::FinishedPlaying(float clipLength) {
    // At pitch 0.5 a 2 second clip sounds for about 4, so this wait alone would end too early.
    co_await engine::Seconds{clipLength};
    while (audioSource->IsPlaying()) co_await engine::NextFrame{};
    // Raised last, because the audio manager answers by releasing this emitter to the pool.
    OnFinishedPlaying.Raise(this);
}

}  // namespace game
