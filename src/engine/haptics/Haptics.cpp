/*
 * Sends each effect to one process-wide backend, which is a recorder until another is installed.
 * The module is built on first use and also subscribes to the frame loop's reset, so recorded
 * effects do not carry over.
 */
#include "engine/haptics/Haptics.h"

#include "engine/core/FrameLoop.h"
#include "engine/haptics/HapticBackend.h"

namespace engine {
namespace {

struct HapticsModule {
    std::unique_ptr<HapticBackend> backend = std::make_unique<HapticRecorder>();
    Subscription reset = FrameLoop::OnReset().Subscribe([this] {
        // Looks at the current backend at each reset, since UseBackend may have swapped it; other
        // kinds are left alone.
        if (auto* recorder = dynamic_cast<HapticRecorder*>(backend.get())) recorder->Clear();
    });

    static HapticsModule& Get() {
        static HapticsModule module;
        return module;
    }
};

}  // namespace

std::string_view HapticEffectName(HapticEffect effect) {
    switch (effect) {
        case HapticEffect::Tick:
            return "tick";
        case HapticEffect::Click:
            return "click";
        case HapticEffect::HeavyClick:
            return "heavy click";
    }
    return "unknown";
}

void Haptics::Play(HapticEffect effect) {
    HapticsModule::Get().backend->Play(effect);
}

void Haptics::UseBackend(std::unique_ptr<HapticBackend> backend) {
    // The old backend is destroyed here, so references from Backend and pointers from Recorder
    // must not be kept across this call.
    HapticsModule::Get().backend =
        backend ? std::move(backend) : std::make_unique<HapticRecorder>();
}

HapticBackend& Haptics::Backend() {
    return *HapticsModule::Get().backend;
}

HapticRecorder* Haptics::Recorder() {
    return dynamic_cast<HapticRecorder*>(HapticsModule::Get().backend.get());
}

}  // namespace engine
