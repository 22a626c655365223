// Broken invariants of the sound cues stop the program with their message (BF_ASSERT), one row
// each. (Cues read from content/ are checked for clips by the audio library before they exist.)
#include <gtest/gtest.h>

#include "BrokenInvariants.h"
#include "audio/AudioData.h"
#include "audio/SoundEmitter.h"
#include "engine/EngineTest.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace game {
namespace {

using AudioDeathTest = engine::EngineTest;

TEST_F(AudioDeathTest, EveryGuardStopsWithItsMessage) {
    ExpectEachStops({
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
    });
}

}  // namespace
}  // namespace game
