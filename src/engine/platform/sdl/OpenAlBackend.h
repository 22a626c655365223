#pragma once
// The sound device through OpenAL Soft: one OpenAL source per voice, one buffer per clip
// (uploaded on first play, deleted when the clip goes away).
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class OpenAlBackend final : public AudioBackend {
public:
    static constexpr int kMaxVoices = 64;

    // Opens the default device. nullptr, with the reason in `error`, when none opens.
    static std::unique_ptr<OpenAlBackend> Open(std::string& error);
    ~OpenAlBackend() override;

    std::string_view Name() const override;
    int StartVoice(const AudioClip& clip, const VoiceSettings& settings,
                   double offsetSeconds) override;
    void UpdateVoice(int voice, const VoiceSettings& settings) override;
    void SeekVoice(int voice, double offsetSeconds) override;
    void StopVoice(int voice) override;
    void ReleaseClip(std::uint64_t clipId) override;
    int MaxVoices() const override { return kMaxVoices; }

    struct Device;

private:
    explicit OpenAlBackend(std::unique_ptr<Device> device);
    std::unique_ptr<Device> device_;
};

}  // namespace engine
