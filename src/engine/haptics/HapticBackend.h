#pragma once
// HapticBackend: what a vibration device offers. The platform layer implements the rumble one.
#include <string_view>
#include <vector>

#include "engine/haptics/Haptics.h"

namespace engine {

class HapticBackend {
public:
    virtual ~HapticBackend() = default;
    virtual std::string_view Name() const = 0;
    virtual void Play(HapticEffect effect) = 0;
};

// Keeps every effect played, in order, for tests and headless reports. Emptied by
// FrameLoop::Reset.
class HapticRecorder final : public HapticBackend {
public:
    std::string_view Name() const override { return "recorder"; }
    void Play(HapticEffect effect) override { played_.push_back(effect); }
    const std::vector<HapticEffect>& Played() const { return played_; }
    void Clear() { played_.clear(); }

private:
    std::vector<HapticEffect> played_;
};

}  // namespace engine
