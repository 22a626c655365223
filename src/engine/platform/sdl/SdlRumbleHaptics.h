#pragma once
// Haptic effects as short rumbles of the first game controller; nothing without one. A
// controller plugged in later is found at the next effect.
#include "engine/haptics/HapticBackend.h"

struct _SDL_GameController;

namespace engine {

class SdlRumbleHaptics final : public HapticBackend {
public:
    SdlRumbleHaptics();  // needs SDL's game controller subsystem
    ~SdlRumbleHaptics() override;
    std::string_view Name() const override { return "controller rumble"; }
    void Play(HapticEffect effect) override;

private:
    _SDL_GameController* controller_ = nullptr;
};

}  // namespace engine
