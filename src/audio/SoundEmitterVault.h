#pragma once
// SoundEmitterVault: which emitter plays the cue of each issued key. Owned by the AudioManager.
#include <cstdint>
#include <unordered_map>

#include "audio/AudioKey.h"

namespace game {

class SoundEmitter;

class SoundEmitterVault {
public:
    // Stores the emitter under a fresh key (values count up from 0 and are never reused).
    AudioKey Add(const AudioData* audio, SoundEmitter* emitter);
    // False (and emitter untouched) when the key is not held.
    bool Get(const AudioKey& key, SoundEmitter*& emitter) const;
    bool Remove(const AudioKey& key);
    std::size_t Count() const { return emitters_.size(); }

private:
    std::int32_t nextUniqueKey_ = 0;
    std::unordered_map<AudioKey, SoundEmitter*> emitters_;
};

}  // namespace game
