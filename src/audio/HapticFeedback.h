#pragma once
// HapticFeedback: the game's vibrations, played only while the saved vibration switch is on.
namespace game {

class HapticFeedback {
public:
    enum class ImpactFeedback { Light = 0, Medium = 1, Heavy = 2 };
    // Light: tick, Medium: click, Heavy: heavy click; any other value plays nothing.
    static void Impact(ImpactFeedback impactFeedbackType);
};

}  // namespace game
