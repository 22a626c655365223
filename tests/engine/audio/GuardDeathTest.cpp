// Broken invariants of the mixer stop the program with their message (BF_ASSERT).
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"

namespace engine {
namespace {

TEST(AudioDeathTest, AVolumeExposedWithoutAGroupStops) {
    AudioMixer mixer;
    EXPECT_DEATH(mixer.ExposeVolume("MusicVolume", nullptr), "an exposed volume needs a group");
}

}  // namespace
}  // namespace engine
