/*
 * Maps three impact strengths to haptic effects, after checking the saved vibration switch on each
 * call, so a changed switch takes effect with the next impact.
 */
#include "audio/HapticFeedback.h"

#include "engine/haptics/Haptics.h"
#include "progress/SaveLoadManager.h"

namespace game {

void HapticFeedback::Impact(ImpactFeedback impactFeedbackType) {
    const SaveLoadManager* save = SaveLoadManager::Instance;
    // Without a save manager the switch is unknown, so nothing plays.
    if (!save || !save->settingsSave.vibration) return;
    switch (impactFeedbackType) {
        case ImpactFeedback::Light:
            engine::Haptics::Play(engine::HapticEffect::Tick);
            break;
        case ImpactFeedback::Medium:
            engine::Haptics::Play(engine::HapticEffect::Click);
            break;
        case ImpactFeedback::Heavy:
            engine::Haptics::Play(engine::HapticEffect::HeavyClick);
            break;
    }
}

}  // namespace game
