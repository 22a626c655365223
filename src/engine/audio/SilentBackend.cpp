/*
 * Hands out voices without playing anything: a voice is an index into busy_, the lowest free one.
 */
#include "engine/audio/AudioBackend.h"

namespace engine {

SilentBackend::SilentBackend(int maxVoices) : busy_(static_cast<std::size_t>(maxVoices)) {}

int SilentBackend::StartVoice(const AudioClip&, const VoiceSettings&, double) {
    for (std::size_t i = 0; i < busy_.size(); ++i) {
        if (!busy_[i]) {
            busy_[i] = true;
            return static_cast<int>(i);
        }
    }
    return kNoVoice;
}

void SilentBackend::StopVoice(int voice) {
    // An index outside the pool is ignored, so busy_ is not written out of bounds.
    if (voice >= 0 && voice < static_cast<int>(busy_.size()))
        busy_[static_cast<std::size_t>(voice)] = false;
}

}  // namespace engine
