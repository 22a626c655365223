/*
 * Switches sound and vibration in the loaded settings and updates whatever shows them. A switch
 * button flips the saved flag, then calls the matching Setup method, which reads the flag back, so
 * the same code serves both start-up and later presses.
 */
#include "audio/GameSettings.h"

#include "analytics/AnalyticsManager.h"
#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "progress/SaveLoadManager.h"

namespace game {

namespace {

// Returns the live settings, not a copy, so an assignment changes them in place. The save manager
// must exist by the time this is called.
SettingsSave& Settings() {
    return SaveLoadManager::Instance->settingsSave;
}

}  // namespace

void GameSettings::Awake() {
    if (settingsMenu) settingsMenu->SetActive(false);
}

void GameSettings::Start() {
    SetupVibration();
    SetupSounds();
}

bool GameSettings::MenuOpen() const {
    return settingsMenu && settingsMenu->ActiveInHierarchy();
}

void GameSettings::SetupVibration() {
    if (vibrationImage)
        vibrationImage->SetSprite(Settings().vibration ? vibrationOnSprite : vibrationOffSprite);
}

void GameSettings::SetupSounds() {
    const bool on = Settings().sfx;
    if (soundImage) soundImage->SetSprite(on ? soundOnSprite : soundOffSprite);
    for (engine::Image* badge : soundBadges) badge->SetSprite(on ? soundOnSprite : soundOffSprite);
    if (soundOffHint) soundOffHint->SetActive(!on);
    // The switch becomes 1 or 0, which SetGroupVolume turns into 0 or -80 dB.
    if (AudioManager::Instance)
        AudioManager::Instance->SetGroupVolume(AudioManager::MasterVolume, on ? 1.0f : 0.0f);
}

void GameSettings::VibrationButton() {
    Settings().vibration = !Settings().vibration;
    SetupVibration();
}

void GameSettings::SoundButton() {
    Settings().sfx = !Settings().sfx;
    SetupSounds();
}

void GameSettings::OpenSettingsMenu() {
    if (settingsMenu) settingsMenu->SetActive(true);
    AnalyticsManager::MenuOpened(MenuName);
}

void GameSettings::CloseSettingsMenu() {
    // The switch buttons change the settings in memory; the mark for saving is set here.
    Settings().SetDirty();
    if (settingsMenu) settingsMenu->SetActive(false);
    AnalyticsManager::MenuClosed(MenuName);
}

}  // namespace game
