#pragma once
// Haptics: the device's predefined vibration effects. On a desktop they become a short rumble of
// the first game controller (nothing when none is plugged in); headless runs record them.
//
// Whether the player wants vibration is the game's business; Haptics plays what it is asked.
#include <memory>
#include <string_view>

namespace engine {

enum class HapticEffect { Tick, Click, HeavyClick };

std::string_view HapticEffectName(HapticEffect effect);

class HapticBackend;
class HapticRecorder;

class Haptics {
public:
    static void Play(HapticEffect effect);
    // Replaces the backend; nullptr puts back the default recorder.
    static void UseBackend(std::unique_ptr<HapticBackend> backend);
    static HapticBackend& Backend();
    // The recorder when it is the backend (the default, headless runs), else nullptr.
    static HapticRecorder* Recorder();
};

}  // namespace engine
