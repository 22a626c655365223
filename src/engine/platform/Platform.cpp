#include "engine/platform/Platform.h"

#include <fmt/format.h>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformSetup.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/OpenAlBackend.h"
#include "engine/platform/sdl/SdlPlatform.h"

namespace engine {

void CheckOptions(const PlatformOptions& options) {
    constexpr int kMin = 64, kMax = 16384;
    if (options.width < kMin || options.width > kMax || options.height < kMin ||
        options.height > kMax)
        throw Error(fmt::format("window size {}x{} is out of range ({} to {} pixels a side)",
                                options.width, options.height, kMin, kMax));
}

void SelectAudio(AudioOutput output, bool headless) {
    if (output == AudioOutput::Silent || (output == AudioOutput::Automatic && headless)) {
        Audio::UseBackend(nullptr, headless ? "headless run" : "sound switched off");
        return;
    }
    std::string error;
    std::unique_ptr<OpenAlBackend> device = OpenAlBackend::Open(error);
    if (device) Log::Info("audio: {}", device->Name());
    Audio::UseBackend(std::move(device), error);
}

std::unique_ptr<Platform> Platform::Create(const PlatformOptions& options) {
    CheckOptions(options);
    if (options.headless) return std::make_unique<HeadlessPlatform>(options);
    return std::make_unique<SdlPlatform>(options);
}

}  // namespace engine
