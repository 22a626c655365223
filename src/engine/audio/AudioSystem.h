#pragma once
// Internal to engine/audio: the clock of playing sources and their voices on the backend.
// No promises to game code; use AudioSource and Audio.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Event.h"

namespace engine {

class AudioSource;
class AudioListener;

class AudioSystem {
public:
    static AudioSystem& Get();
    // The system if it exists (and is not yet destroyed at exit), else nullptr.
    static AudioSystem* Live();
    // Safe during static destruction and before the system exists.
    static void ClipDestroyed(std::uint64_t clipId);

    AudioBackend& Backend();
    void UseBackend(std::unique_ptr<AudioBackend> backend);
    void Shutdown();

    void Started(AudioSource& source);  // Play
    void Stopped(AudioSource& source);  // Stop, end of clip, disable, destruction
    void Seeked(AudioSource& source);
    int PlayingCount() const { return static_cast<int>(playing_.size()); }

    std::vector<AudioListener*> listeners;

private:
    AudioSystem();
    ~AudioSystem();
    void Advance(double seconds);
    void AssignVoices();
    bool TryGiveVoice(AudioSource& source);
    VoiceSettings SettingsOf(const AudioSource& source) const;
    void ReleaseVoice(AudioSource& source);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> playing_;
    std::vector<AudioSource*> waiting_;  // reused by AssignVoices, so frames do not allocate
    Subscription frame_;
    Subscription reset_;
};

}  // namespace engine
