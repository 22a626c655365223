/*
 * Builds immutable 16-bit clips from WAV files, bytes or raw samples. LoadWav reads the whole file
 * and passes it to FromWavBytes, which walks the chunks, checks the format and converts each
 * sample; FromPcm then makes the final checks and is the one place that constructs a clip.
 * Whatever is rejected throws through Fail with the clip's name in front. Each clip takes a fresh
 * id, and its destructor reports that id to AudioSystem so that the backend can drop its copy.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Counts up and is never handed back, so a backend copy keyed by an id cannot be mistaken for that
// of a later clip. Being atomic, it gives distinct ids even to clips made on different threads.
std::atomic<std::uint64_t> nextClipId{1};

// Reads little-endian whatever the machine's byte order or the alignment of p: 44 AC 00 00 (hex)
// gives 44100. The top byte is widened to unsigned first, as shifting it as an int could reach the
// sign bit.
std::uint32_t U32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

[[noreturn]] void Fail(const std::string& name, const std::string& what) {
    throw Error(name + ": " + what);
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Reads one little-endian sample of bits / 8 bytes at p; the caller has already limited bits to 8,
// 16, 24 or 32, and to 32 for float.
std::int16_t ToInt16(const std::uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        std::uint32_t raw = U32(p);
        std::memcpy(&f, &raw, sizeof f);
        // NaN passes through clamp unchanged and has no integer value, so it becomes silence, as
        // infinities do.
        if (!std::isfinite(f)) return 0;
        return static_cast<std::int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
    }
    switch (bits) {
        case 8:
            // 8-bit WAV samples are unsigned with silence at 128: 128 gives 0, 0 gives -32768 and
            // 255 gives 32512.
            return static_cast<std::int16_t>((p[0] - 128) * 256);
        case 16:
            return static_cast<std::int16_t>(U16(p));
        case 24:
            // Wider samples keep their top two bytes; the lower ones are cut off, not rounded.
            return static_cast<std::int16_t>(U16(p + 1));
        default:
            return static_cast<std::int16_t>(U16(p + 2));
    }
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int sampleRate,
                     std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      channels_(channels),
      sampleRate_(sampleRate),
      samples_(std::move(samples)),
      id_(nextClipId++) {}

AudioClip::~AudioClip() {
    AudioSystem::ClipDestroyed(id_);
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::string name, int channels, int sampleRate,
                                              std::vector<std::int16_t> samples) {
    // Must come before the modulo below, which would divide by zero for 0 channels.
    if (channels != 1 && channels != 2)
        Fail(name, "has " + std::to_string(channels) + " channels; only mono and stereo play");
    if (sampleRate <= 0) Fail(name, "sample rate must be positive");
    if (samples.size() % static_cast<std::size_t>(channels) != 0)
        Fail(name, "sample count is not a whole number of frames");
    // The constructor is private, so std::make_shared cannot reach it.
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), channels, sampleRate, std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(std::span<const std::uint8_t> bytes,
                                                   std::string name) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        Fail(name, "not a WAV file (no RIFF/WAVE header)");

    bool haveFormat = false;
    std::uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;

    std::size_t at = 12;
    // Chunks may come in any order and unknown ones are skipped, so decoding waits until the walk
    // is over. Fewer than 8 bytes left at the end cannot hold a chunk header and are ignored.
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::size_t size = U32(chunk + 4);
        const std::size_t body = at + 8;
        // The loop condition guarantees body <= bytes.size(), so the subtraction cannot wrap,
        // whereas adding a huge size to body might where std::size_t is 32 bits.
        if (size > bytes.size() - body)
            Fail(name, "chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                           "' runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) Fail(name, "format chunk is too short");
            const std::uint8_t* f = bytes.data() + body;
            format = U16(f);
            channels = U16(f + 2);
            rate = U32(f + 4);
            blockAlign = U16(f + 12);
            bits = U16(f + 14);
            if (format == kFormatExtensible) {
                if (size < 40) Fail(name, "extensible format chunk is too short");
                format = U16(f + 24);  // the sub-format's first two bytes are the format tag
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = bytes.data() + body;
            dataSize = size;
        }
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) Fail(name, "has no format chunk");
    if (!data) Fail(name, "has no data chunk");
    if (format != kFormatPcm && format != kFormatFloat)
        Fail(name, "is compressed (format " + std::to_string(format) + "); only PCM plays");
    if (channels != 1 && channels != 2)
        Fail(name, "has " + std::to_string(channels) + " channels; only mono and stereo play");
    const bool isFloat = format == kFormatFloat;
    if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        Fail(name, "has " + std::to_string(bits) + "-bit samples, which are not supported");
    if (rate == 0 || rate > 384000) Fail(name, "has an invalid sample rate");
    const std::size_t bytesPerSample = bits / 8u;
    // Samples are read as tightly packed, so a frame must be exactly that big: 4 bytes for 16-bit
    // stereo.
    if (blockAlign != channels * bytesPerSample) Fail(name, "has an inconsistent block size");

    // Integer division drops an incomplete last frame: 10 bytes of 16-bit stereo hold 5 samples,
    // of which 4 are kept. FromPcm would otherwise reject the count.
    const std::size_t count = dataSize / bytesPerSample / channels * channels;
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = ToInt16(data + i * bytesPerSample, bits, isFloat);
    return FromPcm(std::move(name), channels, static_cast<int>(rate), std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path, "cannot be opened");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) Fail(path, "cannot be read");
    return FromWavBytes(bytes, path);
}

}  // namespace engine
