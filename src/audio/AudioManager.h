#pragma once
// AudioManager: plays sound cues on pooled emitters. Each play takes an emitter from the pool,
// sets it up from the cue, and returns a key with which the caller can stop the sound at once
// (StopAudio) or let a looping one end after its current pass (FinishAudio). A sound that does
// not loop gives its emitter back by itself when it has ended.
//
// One live manager: a second one destroys its own object when it wakes. Every emitter that plays
// is in both the vault (key -> emitter) and `keys` (emitter -> key); both entries go together.
//
// A played cue costs two map entries and no instantiation once the pool is warm.
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "audio/AudioKey.h"
#include "audio/SoundEmitterVault.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class AudioMixer;
}

namespace game {

class AudioData;
class PoolData;
class SoundEmitter;

class AudioManager : public engine::Component {
public:
    // The exposed mixer parameter of the master group's volume.
    static constexpr std::string_view MasterVolume = "MasterVolume";

    // The live manager, or none.
    inline static AudioManager* Instance = nullptr;

    // Scene data.
    const PoolData* pool = nullptr;  // pool of SoundEmitter copies
    engine::AudioMixer* audioMixer = nullptr;

    // Plays the cue once (or looping) at `position`. None plays nothing and returns Invalid.
    AudioKey PlayAudio(const AudioData* audio, glm::vec3 position);
    // Plays the cue at the origin after its `delay` (scaled seconds); the key is not returned.
    void PlayAudioDelayed(const AudioData* audio);
    // Stops the sound at once and frees its emitter; false when the key is not held.
    bool StopAudio(const AudioKey& audioKey);
    // Lets a looping sound end after its current pass; false when the key is not held.
    bool FinishAudio(const AudioKey& audioKey);
    // Sets an exposed mixer volume from 0..1, linear in decibels: 1 is 0 dB, 0 is -80 dB.
    void SetGroupVolume(std::string_view parameterName, float normalizedVolume);

    const SoundEmitterVault& Vault() const { return soundEmitterVault_; }

    void Awake() override;
    void OnDestroy() override;

private:
    void OnFinishedPlaying(SoundEmitter* emitter);
    void StopAndCleanEmitter(SoundEmitter* emitter);
    void SubscribeFinished(SoundEmitter& emitter);

    SoundEmitterVault soundEmitterVault_;
    // The key and the end-of-playing subscription of every emitter in use (flat, for the reason
    // the vault is).
    struct InUse {
        SoundEmitter* emitter;
        AudioKey key;
        engine::Subscription finished;
    };
    InUse& Entry(SoundEmitter& emitter);
    std::vector<InUse> inUse_;
};

}  // namespace game
