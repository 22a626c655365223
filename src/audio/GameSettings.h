#pragma once
// GameSettings: the settings panel of the menu screens with its two switches, sound and
// vibration. A switch takes effect at once (sound through the mixer's master volume, vibration
// at the next haptic call) and reaches the save file only when the panel is closed. Every scene
// with this component applies the saved sound switch to the mixer on its first frame, so a fresh
// installation, whose sound starts switched off, is silent until the player switches it on.
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Image;
struct Sprite;
}  // namespace engine

namespace game {

class GameSettings : public engine::Component {
public:
    static constexpr const char* MenuName = "Settings";

    // Scene data.
    engine::GameObject* settingsMenu = nullptr;
    engine::Image* vibrationImage = nullptr;
    std::shared_ptr<engine::Sprite> vibrationOnSprite;
    std::shared_ptr<engine::Sprite> vibrationOffSprite;
    engine::Image* soundImage = nullptr;
    std::shared_ptr<engine::Sprite> soundOnSprite;
    std::shared_ptr<engine::Sprite> soundOffSprite;
    // Pictures outside the panel that show the sound switch too (the gear button's badge), so
    // a player who hears nothing finds the switch from the first screen.
    std::vector<engine::Image*> soundBadges;
    engine::GameObject* soundOffHint = nullptr;  // shown while the sound is off

    void OpenSettingsMenu();
    void CloseSettingsMenu();
    void VibrationButton();
    void SoundButton();
    void SetupVibration();
    void SetupSounds();
    bool MenuOpen() const;

    void Awake() override;
    void Start() override;
};

}  // namespace game
