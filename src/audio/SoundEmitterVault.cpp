/*
 * Keeps a flat list of key and emitter pairs, searched from the front. Lookup compares the whole
 * key, both number and cue, and Invalid finds nothing because issued numbers start at 0.
 */
#include "audio/SoundEmitterVault.h"

#include <algorithm>

namespace game {

AudioKey SoundEmitterVault::Add(const AudioData* audio, SoundEmitter* emitter) {
    const AudioKey key{nextUniqueKey_++, audio};
    emitters_.emplace_back(key, emitter);
    return key;
}

bool SoundEmitterVault::Get(const AudioKey& key, SoundEmitter*& emitter) const {
    const auto it = std::find_if(emitters_.begin(), emitters_.end(),
                                 [&key](const auto& e) { return e.first == key; });
    if (it == emitters_.end()) return false;
    emitter = it->second;
    return true;
}

bool SoundEmitterVault::Remove(const AudioKey& key) {
    const auto it = std::find_if(emitters_.begin(), emitters_.end(),
                                 [&key](const auto& e) { return e.first == key; });
    // A key that was already removed just gives false.
    if (it == emitters_.end()) return false;
    *it = emitters_.back();
    emitters_.pop_back();
    return true;
}

}  // namespace game
