/*
 * Drives the settings menu by its buttons and checks that sound, icons, hint, save data and
 * analytics events follow. The fixture supplies a running menu scene with its managers, reached
 * here through their Instance pointers. Switching takes effect at once on the mixer and the
 * images, but the file on disk changes only on closing the menu. The later tests check that
 * haptics obey the saved vibration flag and that an idle SoundPlayer has nothing to stop.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "artwork/ScreenSprites.h"
#include "audio/AudioManager.h"
#include "audio/GameSettings.h"
#include "audio/HapticFeedback.h"
#include "audio/SoundPlayer.h"
#include "engine/audio/AudioMixer.h"
#include "engine/haptics/HapticBackend.h"
#include "engine/haptics/Haptics.h"
#include "engine/ui/Image.h"
#include "screens/MenuFixture.h"

namespace game::testing {
namespace {

class GameSettingsTest : public MenuFixture {
protected:
    static GameSettings& Settings() {
        return *engine::SceneManager::ActiveScene().FindObjectOfType<GameSettings>(true);
    }
    static float MasterDb() {
        // Starts at 1, which no test expects, so a parameter the mixer does not know cannot pass
        // for a real level.
        float db = 1;
        AudioManager::Instance->audioMixer->GetFloat(AudioManager::MasterVolume, db);
        return db;
    }
    // Waits for pending writes first; otherwise the text read could be older than the last save. A
    // file that cannot be opened gives an empty string.
    static std::string SettingsFile() {
        SaveLoadManager::Instance->WaitForWrites();
        std::ifstream in(SaveLoadManager::SaveFolder() + "Settings.dat", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(GameSettingsTest, AFreshInstallIsSilentAndTheSwitchesSaveOnlyWhenTheMenuCloses) {
    GameSettings& settings = Settings();
    EXPECT_FLOAT_EQ(MasterDb(), engine::AudioMixer::kMinVolumeDb);
    EXPECT_EQ(settings.soundImage->sprite(), ScreenSprites::SoundOff());
    EXPECT_EQ(settings.vibrationImage->sprite(), ScreenSprites::VibrationOn());
    EXPECT_TRUE(settings.soundOffHint->ActiveSelf());
    // Kept as the reference for two comparisons: equal while the menu is open, different after it
    // closes.
    const std::string fresh = SettingsFile();
    // Drops the events recorded during start-up, so exactly the opening and closing of the menu
    // are left to count.
    engine::Analytics::Recorder()->Clear();

    Click("SettingsButton");
    EXPECT_TRUE(settings.MenuOpen());
    Click("SoundButton");
    Click("VibrationButton");
    // One click moves the master volume from the mixer's minimum to 0 dB, and the hint about
    // silent sound goes with it.
    EXPECT_FLOAT_EQ(MasterDb(), 0);
    EXPECT_EQ(settings.soundImage->sprite(), ScreenSprites::SoundOn());
    EXPECT_EQ(settings.soundBadges.front()->sprite(), ScreenSprites::SoundOn());
    EXPECT_EQ(settings.vibrationImage->sprite(), ScreenSprites::VibrationOff());
    EXPECT_FALSE(settings.soundOffHint->ActiveSelf());
    EXPECT_EQ(SettingsFile(), fresh);  // not saved while the menu is open

    Click("CloseSettingsButton");
    EXPECT_FALSE(settings.MenuOpen());
    EXPECT_NE(SettingsFile(), fresh);
    EXPECT_TRUE(SaveLoadManager::Instance->settingsSave.sfx);
    EXPECT_FALSE(SaveLoadManager::Instance->settingsSave.vibration);
    // Fatal, because the lines below index both events.
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[0].name, "menu-opened");
    EXPECT_EQ(Events()[0].fields["menuName"], "Settings");
    EXPECT_EQ(Events()[1].name, "menu-closed");
    EXPECT_EQ(Events()[1].fields["menuName"], "Settings");
}

TEST_F(GameSettingsTest, ImpactPlaysOnlyWithVibrationOnAndOnlyKnownStrengths) {
    using Impact = HapticFeedback::ImpactFeedback;
    using engine::HapticEffect;
    struct Case {
        bool vibration;
        int strength;
        std::vector<HapticEffect> played;
    };
    // Strengths 0 to 2 each have an effect of their own; 3 lies beyond them and must play nothing
    // even with vibration on. With vibration off, known strengths stay silent too.
    const Case cases[] = {{true, 0, {HapticEffect::Tick}},
                          {true, 1, {HapticEffect::Click}},
                          {true, 2, {HapticEffect::HeavyClick}},
                          {true, 3, {}},
                          {false, 0, {}},
                          {false, 2, {}}};
    for (const Case& c : cases) {
        SaveLoadManager::Instance->settingsSave.vibration = c.vibration;
        // Cleared for each row, so Played() holds only what this one call caused.
        engine::Haptics::Recorder()->Clear();
        HapticFeedback::Impact(static_cast<Impact>(c.strength));
        EXPECT_EQ(engine::Haptics::Recorder()->Played(), c.played)
            << c.vibration << " " << c.strength;
    }
}

TEST_F(GameSettingsTest, SoundPlayerStopsAndFinishesOnlyWhatItStarted) {
    SoundPlayer* player = nullptr;
    engine::SceneManager::ActiveScene().Construct(
        [&] { player = &engine::GameObject::Create("Player")->AddComponent<SoundPlayer>(); });
    // Stop and Finish on a player that has started nothing must leave its key invalid and the
    // vault empty.
    player->Stop();
    player->Finish();
    EXPECT_EQ(player->audioKey, AudioKey::Invalid);
    EXPECT_EQ(AudioManager::Instance->Vault().Count(), 0u);
}

}  // namespace
}  // namespace game::testing
