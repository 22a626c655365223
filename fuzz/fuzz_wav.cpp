// libFuzzer target over reading a sound file: any bytes end in a clip or one engine::Error,
// never a crash or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto clip = engine::AudioClip::FromWavBytes(std::span(data, size), "fuzz.wav");
        if (clip->Channels() != 1 && clip->Channels() != 2) __builtin_trap();
    } catch (const engine::Error&) {
    }
    return 0;
}
