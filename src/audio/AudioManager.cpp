/*
 * Connects cues, pooled emitters and keys. PlayAudio takes an emitter, starts it and records it in
 * both the vault and inUse_. Sounds end in StopAndCleanEmitter, which removes both records, stops
 * the source and releases the emitter. A sound that does not loop gets there through its finished
 * event, a looping one through StopAudio or, after FinishAudio, through the same event.
 */
#include "audio/AudioManager.h"

#include <algorithm>

#include "audio/AudioData.h"
#include "audio/SoundEmitter.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "foundation/CoroutineUtility.h"
#include "foundation/PoolData.h"

namespace game {

void AudioManager::Awake() {
    if (Instance && Instance != this) {
        engine::Destroy(&gameObject());
        return;
    }
    Instance = this;
    // One entry per emitter playing: as many as the pool starts with before it grows.
    if (pool) inUse_.reserve(static_cast<std::size_t>(pool->startingAmount));
}

void AudioManager::OnDestroy() {
    // A duplicate that destroys itself in Awake must not clear the live manager's pointer.
    if (Instance == this) Instance = nullptr;
}

AudioKey AudioManager::PlayAudio(const AudioData* audio, glm::vec3 position) {
    if (!audio || !pool) return AudioKey::Invalid;
    SoundEmitter* emitter = pool->Get<SoundEmitter>();
    if (!emitter) return AudioKey::Invalid;
    emitter->Play(*audio, position);
    // A looping cue has no end to wait for; FinishAudio subscribes later if it is asked to end.
    if (!audio->looping) SubscribeFinished(*emitter);
    const AudioKey key = soundEmitterVault_.Add(audio, emitter);
    Entry(*emitter).key = key;
    return key;
}

void AudioManager::PlayAudioDelayed(const AudioData* audio) {
    if (!audio) return;
    CoroutineUtility::Delay(this, audio->delay, [this, audio] { PlayAudio(audio, {0, 0, 0}); });
}

bool AudioManager::StopAudio(const AudioKey& audioKey) {
    SoundEmitter* emitter = nullptr;
    if (!soundEmitterVault_.Get(audioKey, emitter)) return false;
    StopAndCleanEmitter(emitter);
    soundEmitterVault_.Remove(audioKey);
    return true;
}

bool AudioManager::FinishAudio(const AudioKey& audioKey) {
    SoundEmitter* emitter = nullptr;
    if (!soundEmitterVault_.Get(audioKey, emitter)) return false;
    if (!emitter->audioSource->IsPlaying()) return true;
    // Once Finish has cleared the loop flag, a repeated call skips this, so the end is not waited
    // for twice.
    if (emitter->audioSource->Loop()) {
        emitter->Finish();
        SubscribeFinished(*emitter);
    }
    return true;
}

void AudioManager::SetGroupVolume(std::string_view parameterName, float normalizedVolume) {
    // For example, 0.5 gives (0.5 - 1) * 80 = -40 dB.
    if (audioMixer) audioMixer->SetFloat(parameterName, (normalizedVolume - 1) * 80);
}

// Finds the emitter's record or adds one with an invalid key. Use the reference at once: it may
// dangle when inUse_ next grows or shrinks.
AudioManager::InUse& AudioManager::Entry(SoundEmitter& emitter) {
    for (InUse& e : inUse_)
        if (e.emitter == &emitter) return e;
    return inUse_.emplace_back(InUse{&emitter, AudioKey::Invalid, {}});
}

void AudioManager::SubscribeFinished(SoundEmitter& emitter) {
    Entry(emitter).finished =
        emitter.OnFinishedPlaying.Subscribe([this](SoundEmitter* e) { OnFinishedPlaying(e); });
}

void AudioManager::OnFinishedPlaying(SoundEmitter* emitter) {
    StopAndCleanEmitter(emitter);
}

void AudioManager::StopAndCleanEmitter(SoundEmitter* emitter) {
    const auto it = std::find_if(inUse_.begin(), inUse_.end(),
                                 [emitter](const InUse& e) { return e.emitter == emitter; });
    if (it != inUse_.end()) {
        // The key must be read before the last record is moved over this one.
        soundEmitterVault_.Remove(it->key);
        *it = std::move(inUse_.back());
        inUse_.pop_back();
    }
    emitter->audioSource->Stop();
    pool->Release(emitter);
}

}  // namespace game
