#pragma once
// Internal to engine/platform: the steps both platforms share.
#include "engine/platform/Platform.h"

namespace engine {

// Chooses the sound backend for `output`: the OpenAL device, or silence with one log line
// saying why.
void SelectAudio(AudioOutput output, bool headless);
// Throws engine::Error when the window size is unusable.
void CheckOptions(const PlatformOptions& options);

}  // namespace engine
