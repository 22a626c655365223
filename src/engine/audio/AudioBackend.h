#pragma once
// AudioBackend: what a sound device must offer the engine. The engine keeps every source's
// clock and settings; a backend only renders voices - clips playing at a gain, pitch and
// position - and may refuse a voice when it has none left. The OpenAL device lives in the
// platform layer; SilentBackend stands in when no device opens.
//
// All calls come from the frame-loop thread.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class AudioClip;

struct VoiceSettings {
    float gain = 1;   // linear, source volume times mixer group gains
    float pitch = 1;  // > 0
    bool loop = false;
    // Where the voice is heard from, relative to the listener (x right, y up, z ahead).
    // The origin means "flat": heard the same in both ears.
    glm::vec3 position{0};
};

class AudioBackend {
public:
    static constexpr int kNoVoice = -1;

    virtual ~AudioBackend() = default;
    virtual std::string_view Name() const = 0;
    // Starts the clip `offsetSeconds` into it. Returns a voice handle >= 0, or kNoVoice when
    // every voice is busy (or the clip cannot be played).
    virtual int StartVoice(const AudioClip& clip, const VoiceSettings& settings,
                           double offsetSeconds) = 0;
    virtual void UpdateVoice(int voice, const VoiceSettings& settings) = 0;
    virtual void SeekVoice(int voice, double offsetSeconds) = 0;
    virtual void StopVoice(int voice) = 0;
    // The clip is gone; drop any copy of it (no voice plays it any more).
    virtual void ReleaseClip(std::uint64_t clipId) = 0;
    // Voices that can play at once.
    virtual int MaxVoices() const = 0;
};

// Renders nothing; hands out voices so that priorities behave as on a device.
class SilentBackend final : public AudioBackend {
public:
    explicit SilentBackend(int maxVoices = 32);
    std::string_view Name() const override { return "silent"; }
    int StartVoice(const AudioClip& clip, const VoiceSettings& settings,
                   double offsetSeconds) override;
    void UpdateVoice(int, const VoiceSettings&) override {}
    void SeekVoice(int, double) override {}
    void StopVoice(int voice) override;
    void ReleaseClip(std::uint64_t) override {}
    int MaxVoices() const override { return static_cast<int>(busy_.size()); }

private:
    std::vector<bool> busy_;
};

}  // namespace engine
