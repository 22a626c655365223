/*
 * Plays haptic effects as two-motor rumbles on a controller that Play opens when needed and keeps
 * until it is found unplugged.
 */
#include "engine/platform/sdl/SdlRumbleHaptics.h"

#include <SDL.h>

namespace engine {
namespace {

struct Rumble {
    float low, high;  // motor strengths, 0 to 1
    Uint32 milliseconds;
};

Rumble RumbleOf(HapticEffect effect) {
    switch (effect) {
        case HapticEffect::Tick:
            return {0.15f, 0.35f, 15};
        case HapticEffect::Click:
            return {0.35f, 0.6f, 30};
        case HapticEffect::HeavyClick:
            return {0.8f, 1.0f, 60};
    }
    return {0, 0, 0};
}

// Scales to SDL's 16-bit range and drops the fraction: 0.35 gives 22937. A strength above 1 would
// not fit.
Uint16 Motor(float strength) {
    return static_cast<Uint16>(strength * 0xFFFF);
}

}  // namespace

SdlRumbleHaptics::SdlRumbleHaptics() = default;

SdlRumbleHaptics::~SdlRumbleHaptics() {
    if (controller_) SDL_GameControllerClose(controller_);
}

void SdlRumbleHaptics::Play(HapticEffect effect) {
    // Letting go of an unplugged controller here allows the search below to find another for this
    // same effect.
    if (controller_ && !SDL_GameControllerGetAttached(controller_)) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
    }
    for (int i = 0; !controller_ && i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
    if (!controller_) return;
    const Rumble r = RumbleOf(effect);
    SDL_GameControllerRumble(controller_, Motor(r.low), Motor(r.high), r.milliseconds);
}

}  // namespace engine
