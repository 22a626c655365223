#pragma once
// SoundEmitterVault: which emitter plays the cue of each issued key. Owned by the AudioManager.
#include <cstdint>
#include <utility>
#include <vector>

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
    // A handful of sounds play at once: a flat list that keeps its capacity, where a hash map
    // would allocate for every sound played.
    std::vector<std::pair<AudioKey, SoundEmitter*>> emitters_;
};

}  // namespace game
