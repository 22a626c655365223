/*
 * Holds the steps taken before and around the choice of platform: checking the requested size,
 * fitting the play area into a window and picking the sound backend. Create checks the options
 * first, so neither platform is constructed with a size out of range.
 */
#include "engine/platform/Platform.h"

#include <algorithm>
#include <cmath>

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

PlayArea FitPlayArea(int width, int height, float minAspect, float maxAspect) {
    PlayArea area{0, 0, std::max(width, 1), std::max(height, 1)};
    // At most one side shrinks, and the remainder is split evenly. A 1000 x 800 window with
    // maxAspect 0.5 gets a width of 400 and x = 300.
    const float aspect = static_cast<float>(area.width) / static_cast<float>(area.height);
    if (maxAspect > 0 && aspect > maxAspect)
        area.width = std::max(1, static_cast<int>(std::lround(area.height * maxAspect)));
    else if (minAspect > 0 && aspect < minAspect)
        area.height = std::max(1, static_cast<int>(std::lround(area.width / minAspect)));
    area.x = (std::max(width, 1) - area.width) / 2;
    area.y = (std::max(height, 1) - area.height) / 2;
    return area;
}

void SelectAudio(AudioOutput output, bool headless) {
    // An explicit Device request opens the sound device even in a headless run.
    if (output == AudioOutput::Silent || (output == AudioOutput::Automatic && headless)) {
        Audio::UseBackend(nullptr, headless ? "headless run" : "sound switched off");
        return;
    }
    std::string error;
    std::unique_ptr<OpenAlBackend> device = OpenAlBackend::Open(error);
    if (device) Log::Info("audio: {}", device->Name());
    // The name is logged before this line because the move empties `device`. When opening failed,
    // a null backend goes in with the error as its reason.
    Audio::UseBackend(std::move(device), error);
}

std::unique_ptr<Platform> Platform::Create(const PlatformOptions& options) {
    CheckOptions(options);
    if (options.headless) return std::make_unique<HeadlessPlatform>(options);
    return std::make_unique<SdlPlatform>(options);
}

}  // namespace engine
