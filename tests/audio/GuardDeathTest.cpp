// Broken invariants of the sound cues stop the program with their message (BF_ASSERT), one row
// each. (Cues read from content/ are checked for clips by the audio library before they exist.)
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "audio/AudioData.h"
#include "audio/SoundEmitter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"

namespace game {
namespace {

struct Guard {
    const char* broken;
    std::function<void()> breakIt;
    const char* message;
};

class AudioDeathTest : public ::testing::Test {
protected:
    void SetUp() override { engine::FrameLoop::Reset(); }
    void TearDown() override { engine::FrameLoop::Reset(); }
};

TEST_F(AudioDeathTest, EveryGuardStopsWithItsMessage) {
    const std::vector<Guard> guards = {
        {"a cue without clips",
         [] {
             const AudioData silent;
             silent.ApplyTo(
                 engine::GameObject::Create("source")->AddComponent<engine::AudioSource>());
         },
         "a cue needs at least one clip"},
        {"an emitter without a source",
         [] { engine::GameObject::Create("emitter")->AddComponent<SoundEmitter>(); },
         "a sound emitter needs an AudioSource on its object"},
    };
    for (const Guard& guard : guards) {
        SCOPED_TRACE(guard.broken);
        EXPECT_DEATH(guard.breakIt(), guard.message);
    }
}

}  // namespace
}  // namespace game
