/*
 * Plays cues through an AudioManager in a small scene and follows their emitters from the pool
 * into the manager's vault and back. Time moves only when a test steps the frame loop, so clip
 * ends and delays fall on predictable frames. Two counts tell the story: the vault holds the
 * sounds in play, and the pool's inactive children are the emitters free for use. Pool, mixer and
 * cues belong to the fixture, and the objects in the scene hold pointers to them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/AudioData.h"
#include "audio/AudioManager.h"
#include "audio/SoundEmitter.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "foundation/PoolData.h"
#include "foundation/PoolManager.h"

using namespace engine;
using game::AudioData;
using game::AudioKey;
using game::AudioManager;
using game::SoundEmitter;

namespace {

// Samples per second, kept low so the buffers stay small: Clip(1) holds 1000 samples and Clip(2)
// 2000.
constexpr int kRate = 1000;

std::shared_ptr<AudioClip> Clip(float seconds) {
    return AudioClip::FromPcm(
        "tone", 1, kRate,
        std::vector<std::int16_t>(static_cast<std::size_t>(seconds * kRate), 1000));
}

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::Reset();
        // The AudioSource goes on before the SoundEmitter, because an emitter that finds no source
        // on its object stops the program.
        pool.SetTemplate<SoundEmitter>(ObjectTemplate("Emitter", [] {
            GameObject* go = GameObject::Create("Emitter");
            go->AddComponent<AudioSource>();
            go->AddComponent<SoundEmitter>();
            return go;
        }));
        // Two emitters, so two sounds at once bring Parked() to 0, and it returns to 2 when both
        // are free.
        pool.startingAmount = 2;
        // As the scene builder does: wired first, woken together.
        SceneManager::ActiveScene().Construct([this] {
            GameObject* go = GameObject::Create("Audio");
            go->AddComponent<game::PoolManager>().poolDatas = {&pool};
            manager = &go->AddComponent<AudioManager>();
            manager->pool = &pool;
            manager->audioMixer = &mixer;
        });
        oneShot.clips = {Clip(1)};
        loop.clips = {Clip(1)};
        loop.looping = true;
    }
    void TearDown() override { FrameLoop::Reset(); }

    // Emitters parked in the pool (inactive copies under the pool's holder).
    int Parked() const {
        // Each comparison adds 1 for an inactive child and 0 for an active one. It needs
        // pool.parent, so it may be called only once the pool has been set up.
        int n = 0;
        for (Transform* child : pool.parent->Children()) n += !child->gameObject().ActiveSelf();
        return n;
    }
    // Adding 0.5 before the cut to int rounds to the nearest whole frame; at 60 frames a second,
    // 0.9 s would be 54 frames.
    static void StepSeconds(float seconds) {
        FrameLoop::StepFixed(static_cast<int>(seconds * Time::TargetFrameRate() + 0.5f));
    }

    // The manager keeps the addresses of pool and mixer. TearDown resets the loop before these
    // members are destroyed.
    game::PoolData pool;
    AudioMixer mixer;
    AudioManager* manager = nullptr;
    AudioData oneShot, loop;
};

// Stopping a key takes it out of use: a second stop and a finish on it both return false. The
// second sound must still be playing, so the freed emitter was the right one.
TEST_F(AudioManagerTest, KeysCountUpAndStopFreesOnlyItsEmitter) {
    const AudioKey first = manager->PlayAudio(&oneShot, {0, 0, 0});
    const AudioKey second = manager->PlayAudio(&oneShot, {0, 0, 0});
    EXPECT_EQ(second.Value, first.Value + 1);
    EXPECT_NE(first, AudioKey::Invalid);
    EXPECT_EQ(Parked(), 0);

    EXPECT_TRUE(manager->StopAudio(first));
    EXPECT_EQ(Parked(), 1);
    EXPECT_FALSE(manager->StopAudio(first));
    EXPECT_FALSE(manager->FinishAudio(first));
    SoundEmitter* emitter = nullptr;
    ASSERT_TRUE(manager->Vault().Get(second, emitter));
    EXPECT_TRUE(emitter->audioSource->IsPlaying());
}

// The clip lasts 1 s: after 0.9 s it is still in the vault, after 1.1 s it has left by itself and
// its key no longer stops anything.
TEST_F(AudioManagerTest, OneShotFreesItsEmitterWhenTheClipEnds) {
    const AudioKey key = manager->PlayAudio(&oneShot, {1, 2, 3});
    StepSeconds(0.9f);
    EXPECT_EQ(manager->Vault().Count(), 1u);
    StepSeconds(0.2f);
    EXPECT_EQ(manager->Vault().Count(), 0u);
    EXPECT_EQ(Parked(), 2);
    EXPECT_FALSE(manager->StopAudio(key));
}

// The passes end at 1, 2 and 3 s. Finish is asked for at 2.3 s, so the sound must still be there
// at 2.9 s and be gone at 3.1 s.
TEST_F(AudioManagerTest, FinishEndsALoopAfterItsCurrentPass) {
    const AudioKey key = manager->PlayAudio(&loop, {0, 0, 0});
    StepSeconds(2.3f);  // third pass, 0.3 s in
    EXPECT_EQ(manager->Vault().Count(), 1u);
    EXPECT_TRUE(manager->FinishAudio(key));
    StepSeconds(0.6f);
    EXPECT_EQ(manager->Vault().Count(), 1u);
    StepSeconds(0.2f);
    EXPECT_EQ(manager->Vault().Count(), 0u);
    EXPECT_EQ(Parked(), 2);
}

TEST_F(AudioManagerTest, FinishOnAOneShotLetsItEndOnceAtItsNormalEnd) {
    const AudioKey key = manager->PlayAudio(&oneShot, {0, 0, 0});
    StepSeconds(0.5f);
    EXPECT_TRUE(manager->FinishAudio(key));
    StepSeconds(0.4f);
    EXPECT_EQ(manager->Vault().Count(), 1u);
    StepSeconds(0.2f);
    EXPECT_EQ(manager->Vault().Count(), 0u);
    // Cleaned once: the next two plays both get an emitter from the pool and none is left over.
    manager->PlayAudio(&oneShot, {0, 0, 0});
    // Had the emitter been returned twice, the pool would hold one too many and Parked() would not
    // come down to 0.
    manager->PlayAudio(&oneShot, {0, 0, 0});
    EXPECT_EQ(Parked(), 0);
}

// The cue counts as playing only from its start: nothing is in the vault at 0.45 s, and one sound
// is at 0.55 s.
TEST_F(AudioManagerTest, DelayedCueStartsAfterItsDelay) {
    oneShot.delay = 0.5f;
    manager->PlayAudioDelayed(&oneShot);
    StepSeconds(0.45f);
    EXPECT_EQ(manager->Vault().Count(), 0u);
    StepSeconds(0.1f);
    EXPECT_EQ(manager->Vault().Count(), 1u);
}

TEST_F(AudioManagerTest, CueSettingsReachTheSource) {
    oneShot.clips = {Clip(1), Clip(2)};
    oneShot.volume = game::FloatRange(0.2f, 0.4f);
    oneShot.pitch = game::FloatRange(0.9f);
    oneShot.priorityLevel = game::PriorityLevel::Low;
    oneShot.spatialBlend = 0.5f;
    oneShot.mixerGroup = mixer.AddGroup("SFX");
    const AudioKey key = manager->PlayAudio(&oneShot, {4, 0, 2});
    SoundEmitter* emitter = nullptr;
    ASSERT_TRUE(manager->Vault().Get(key, emitter));
    const AudioSource& source = *emitter->audioSource;
    // The volume may fall anywhere in the cue's range, so only its bounds are checked; the pitch
    // range has a single value and is compared directly.
    EXPECT_GE(source.Volume(), 0.2f);
    EXPECT_LE(source.Volume(), 0.4f);
    EXPECT_FLOAT_EQ(source.Pitch(), 0.9f);
    EXPECT_EQ(source.Priority(), 194);
    EXPECT_FLOAT_EQ(source.SpatialBlend(), 0.5f);
    EXPECT_EQ(source.OutputAudioMixerGroup(), oneShot.mixerGroup);
    EXPECT_EQ(emitter->transform().Position(), glm::vec3(4, 0, 2));
}

// The rows fit db = (normalized - 1) * 80, so half volume gives -40, midway between 0 and -80.
TEST_F(AudioManagerTest, GroupVolumeIsLinearInDecibels) {
    struct Case {
        float normalized;
        float db;
    };
    for (const Case c : {Case{1, 0}, Case{0.5f, -40}, Case{0, -80}}) {
        manager->SetGroupVolume(AudioManager::MasterVolume, c.normalized);
        // Starts at a value no row expects, so a GetFloat that wrote nothing would be noticed.
        float db = 1;
        ASSERT_TRUE(mixer.GetFloat("MasterVolume", db));
        EXPECT_FLOAT_EQ(db, c.db) << c.normalized;
    }
}

TEST_F(AudioManagerTest, ASecondManagerRemovesItself) {
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<AudioManager>();
    // One frame is stepped before looking, so that the removal of the second manager's object has
    // taken effect.
    FrameLoop::StepFixed(1);
    EXPECT_EQ(AudioManager::Instance, manager);
    EXPECT_EQ(SceneManager::ActiveScene().Find("Other"), nullptr);
}

TEST_F(AudioManagerTest, NothingToPlayGivesTheInvalidKey) {
    EXPECT_EQ(manager->PlayAudio(nullptr, {0, 0, 0}), AudioKey::Invalid);
    // Equality covers both the number and the cue: -1 with no cue is the invalid key, while -1
    // with a cue is not.
    EXPECT_EQ(AudioKey::Invalid, (AudioKey{-1, nullptr}));
    EXPECT_NE(AudioKey::Invalid, (AudioKey{-1, &oneShot}));
}

}  // namespace
