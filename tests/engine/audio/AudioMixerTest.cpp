/*
 * Checks how AudioMixer turns decibel parameters into linear gains and passes them down its
 * groups. SetFloat stores a level under an exposed name, GetFloat reads it back, and a group's
 * Gain multiplies its own level with those above it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioMixer.h"

using namespace engine;

namespace {

// Gain is 10^(dB / 20): -40 gives 0.01 and 20 gives 10. Levels are held between -80 and 20, so
// -200 reads back as -80 and 30 as 20.
TEST(AudioMixerTest, MasterVolumeInDecibelsSetsTheMasterGain) {
    struct Case {
        float set, expectedDb, expectedGain;
    };
    for (Case c : {Case{0, 0, 1}, Case{-6.0206f, -6.0206f, 0.5f}, Case{-40, -40, 0.01f},
                   Case{-80, -80, 0}, Case{-200, -80, 0}, Case{30, 20, 10}}) {
        AudioMixer mixer;
        ASSERT_TRUE(mixer.SetFloat("MasterVolume", c.set)) << c.set;
        // A value outside the range, so a GetFloat that left it untouched would show.
        float db = 1234;
        ASSERT_TRUE(mixer.GetFloat("MasterVolume", db));
        EXPECT_FLOAT_EQ(db, c.expectedDb) << c.set;
        EXPECT_NEAR(mixer.Master()->Gain(), c.expectedGain, 1e-4) << c.set;
    }
}

TEST(AudioMixerTest, GroupGainIncludesEveryGroupAbove) {
    AudioMixer mixer;
    auto sfx = mixer.AddGroup("SFX");
    auto hits = mixer.AddGroup("Hits", sfx);
    // The name must be exposed before SetFloat accepts it; "MasterVolume" needs no such call. Two
    // halvings then give 0.5 * 0.5 = 0.25 for "Hits", whose own level is unchanged.
    mixer.ExposeVolume("SfxVolume", sfx);
    ASSERT_TRUE(mixer.SetFloat("MasterVolume", -6.0206f));
    ASSERT_TRUE(mixer.SetFloat("SfxVolume", -6.0206f));
    EXPECT_NEAR(hits->Gain(), 0.25f, 1e-4);
    EXPECT_EQ(mixer.FindGroup("Hits"), hits);
    EXPECT_EQ(mixer.FindGroup("Music"), nullptr);
    ASSERT_TRUE(mixer.SetFloat("MasterVolume", -80));
    // Compared exactly: the lowest level is true silence, not 10^(-80 / 20) = 0.0001.
    EXPECT_EQ(hits->Gain(), 0);
}

TEST(AudioMixerTest, UnknownParametersAndNaNChangeNothing) {
    AudioMixer mixer;
    ASSERT_TRUE(mixer.SetFloat("MasterVolume", -10));
    EXPECT_FALSE(mixer.SetFloat("MusicVolume", 0));
    // NaN fails every ordered comparison, so a plain range clamp may let it through; it has to be
    // refused before it replaces the -10 read back below.
    EXPECT_FALSE(mixer.SetFloat("MasterVolume", std::numeric_limits<float>::quiet_NaN()));
    float db = 0;
    EXPECT_FALSE(mixer.GetFloat("MusicVolume", db));
    ASSERT_TRUE(mixer.GetFloat("MasterVolume", db));
    EXPECT_FLOAT_EQ(db, -10);
}

}  // namespace
