#include "audio/SoundEmitterVault.h"

namespace game {

AudioKey SoundEmitterVault::Add(const AudioData* audio, SoundEmitter* emitter) {
    const AudioKey key{nextUniqueKey_++, audio};
    emitters_[key] = emitter;
    return key;
}

bool SoundEmitterVault::Get(const AudioKey& key, SoundEmitter*& emitter) const {
    const auto it = emitters_.find(key);
    if (it == emitters_.end()) return false;
    emitter = it->second;
    return true;
}

bool SoundEmitterVault::Remove(const AudioKey& key) {
    return emitters_.erase(key) > 0;
}

}  // namespace game
