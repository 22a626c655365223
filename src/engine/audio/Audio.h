#pragma once
// Audio: the module that runs every AudioSource's clock and feeds the sound device.
//
// The platform chooses the backend at start-up (UseBackend). Until then, and whenever the
// chosen device is missing (UseBackend(nullptr)), the silent backend plays: same timing, no
// sound, announced with one log line.
#include <memory>
#include <string_view>

#include "engine/audio/AudioBackend.h"

namespace engine {

class Audio {
public:
    // Replaces the backend; playing sources move to the new one. nullptr selects the silent
    // backend, logging `whyNoDevice` once.
    static void UseBackend(std::unique_ptr<AudioBackend> backend,
                           std::string_view whyNoDevice = "no sound device");
    static AudioBackend& Backend();
    static std::string_view BackendName();
    // Sources playing now (audible or not).
    static int PlayingCount();
    // Stops every source and drops the backend (before the device closes).
    static void Shutdown();
};

}  // namespace engine
