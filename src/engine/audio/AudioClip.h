#pragma once
// AudioClip: a sound held in memory as 16-bit PCM, mono or stereo, interleaved.
//
// Clips are shared (std::shared_ptr): every source playing one keeps it alive. A clip never
// changes after it is made, so the sound device may keep its own copy of the samples.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Reads a RIFF/WAVE file: PCM 8, 16, 24 or 32 bit, or 32-bit float; 1 or 2 channels; any
    // sample rate. Other layouts and damaged files throw engine::Error naming the file and what
    // is wrong with it.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
    // The same from bytes already in memory; `name` is used in error messages.
    static std::shared_ptr<AudioClip> FromWavBytes(std::span<const std::uint8_t> bytes,
                                                   std::string name);
    // A clip made by code (procedural sounds, tests). Throws engine::Error when channels is not
    // 1 or 2, the rate is not positive, or the sample count is not a whole number of frames.
    static std::shared_ptr<AudioClip> FromPcm(std::string name, int channels, int sampleRate,
                                              std::vector<std::int16_t> samples);

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    int Frequency() const { return sampleRate_; }
    // Sample frames (one value per channel each).
    std::int64_t Frames() const { return static_cast<std::int64_t>(samples_.size()) / channels_; }
    // Length in seconds at pitch 1.
    double Length() const { return static_cast<double>(Frames()) / sampleRate_; }
    const std::vector<std::int16_t>& Samples() const { return samples_; }
    // Unique for the run; backends key their device copies by it.
    std::uint64_t Id() const { return id_; }

    ~AudioClip();

private:
    AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> samples);

    std::string name_;
    int channels_;
    int sampleRate_;
    std::vector<std::int16_t> samples_;
    std::uint64_t id_;
};

}  // namespace engine
