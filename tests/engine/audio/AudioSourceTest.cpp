/*
 * Tests AudioSource from Play to the end of the sound, with a fake device standing in for real
 * output. Sources are placed on scene objects, FrameLoop::StepFixed moves the clock, and the
 * checks compare what the source reports with what the fake was told. A source may be playing
 * without being audible: the engine keeps its time even when no device voice carries it. Tests
 * that need only the clock run without the fake.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// A device with few voices that remembers what it was told.
class FakeBackend final : public AudioBackend {
public:
    explicit FakeBackend(int voices) : voices_(voices) {}
    std::string_view Name() const override { return "fake"; }
    // Hands out the lowest free number, so voices are predictable: the first sound gets 0, the
    // second 1. Tests look voices up by these numbers.
    int StartVoice(const AudioClip&, const VoiceSettings& s, double offset) override {
        for (int v = 0; v < voices_; ++v) {
            if (!playing.contains(v)) {
                playing[v] = s;
                offsets[v] = offset;
                return v;
            }
        }
        // Being full is a normal answer here, and the source then plays on unheard.
        return kNoVoice;
    }
    // Throws for a voice that is not playing, so a late update fails the test.
    void UpdateVoice(int v, const VoiceSettings& s) override { playing.at(v) = s; }
    void SeekVoice(int v, double offset) override { offsets.at(v) = offset; }
    // Stopping a voice twice, or one never started, fails the test. Its entry in offsets stays
    // until the number is used again.
    void StopVoice(int v) override { ASSERT_EQ(playing.erase(v), 1u); }
    void ReleaseClip(std::uint64_t) override {}
    int MaxVoices() const override { return voices_; }

    std::map<int, VoiceSettings> playing;
    std::map<int, double> offsets;

private:
    int voices_;
};

// Silent mono at 1000 Hz, so a clip of 1 second has 1000 frames.
std::shared_ptr<AudioClip> Clip(double seconds) {
    const int rate = 1000;
    return AudioClip::FromPcm("clip", 1, rate,
                              std::vector<std::int16_t>(static_cast<std::size_t>(seconds * rate)));
}

class AudioSourceTest : public ::testing::Test {
protected:
    // Starts each test with an empty scene and no fake device; a test that wants to look at voices
    // calls UseFake itself.
    void SetUp() override {
        FrameLoop::Reset();
        Audio::UseBackend(nullptr);
    }
    void TearDown() override {
        FrameLoop::Reset();
        Audio::Shutdown();
    }

    AudioSource& Source(std::shared_ptr<AudioClip> clip, const char* name = "source") {
        GameObject* object = GameObject::Create(name);
        AudioSource& source = object->AddComponent<AudioSource>();
        // Switched off before the clip is set, so nothing sounds until the test calls Play.
        source.SetPlayOnAwake(false);
        source.SetClip(std::move(clip));
        return source;
    }
    FakeBackend& UseFake(int voices) {
        auto fake = std::make_unique<FakeBackend>(voices);
        // Taken before the move, which empties the pointer but leaves the object where it is. The
        // reference is good only until another backend replaces this one.
        FakeBackend& ref = *fake;
        Audio::UseBackend(std::move(fake));
        return ref;
    }
};

// At 60 frames a second; a 1-second clip.
TEST_F(AudioSourceTest, PlaybackClockFollowsRealFrameTimeAndPitch) {
    struct Case {
        const char* what;
        bool loop;
        float pitch;
        int frames;
        bool playing;
        double time;
    };
    // Time is frames / 60 * pitch: 29 frames at pitch 2 give 58 / 60. A loop of 90 frames reaches
    // 1.5 s and wraps to 0.5, while a sound that has ended reads 0.
    const Case cases[] = {
        {"half way", false, 1, 30, true, 0.5},
        {"last frame before the end", false, 1, 59, true, 59 / 60.0},
        {"ends when the time reaches the length", false, 1, 60, false, 0},
        {"double pitch ends in half the time", false, 2, 30, false, 0},
        {"double pitch just before", false, 2, 29, true, 58 / 60.0},
        {"loop wraps around", true, 1, 90, true, 0.5},
        {"pitch zero holds still", false, 0, 600, true, 0},
    };
    for (const Case& c : cases) {
        // Clears out the source of the previous case; one still playing would raise PlayingCount
        // above the expected 1.
        FrameLoop::Reset();
        AudioSource& s = Source(Clip(1));
        s.SetLoop(c.loop);
        s.SetPitch(c.pitch);
        s.Play();
        FrameLoop::StepFixed(c.frames);
        EXPECT_EQ(s.IsPlaying(), c.playing) << c.what;
        EXPECT_NEAR(s.PlaybackTime(), c.time, 1e-4) << c.what;
        EXPECT_EQ(Audio::PlayingCount(), c.playing ? 1 : 0) << c.what;
    }
}

TEST_F(AudioSourceTest, TimeScaleDoesNotSlowSound) {
    AudioSource& s = Source(Clip(1));
    s.Play();
    // Scaled time now stands still, yet 30 frames still move the sound by half a second.
    Time::SetTimeScale(0);
    FrameLoop::StepFixed(30);
    EXPECT_NEAR(s.PlaybackTime(), 0.5, 1e-4);
}

TEST_F(AudioSourceTest, LoopSwitchedOffPartWayEndsAtTheEndOfThatPass) {
    AudioSource& s = Source(Clip(1));
    s.SetLoop(true);
    s.Play();
    FrameLoop::StepFixed(18);  // 0.3 s
    s.SetLoop(false);
    // 18 + 41 = 59 frames, one short of the full second; the next step reaches the end.
    FrameLoop::StepFixed(41);
    EXPECT_TRUE(s.IsPlaying());
    FrameLoop::StepFixed(1);  // 0.7 s later
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioSourceTest, PlaybackTimeIsClampedAndPlayRestartsFromZero) {
    FakeBackend& fake = UseFake(4);
    AudioSource& s = Source(Clip(2));
    // Nothing is playing yet, so this moves only the source's own position, limited to 0 up to the
    // 2-second length.
    s.SetPlaybackTime(5);
    EXPECT_DOUBLE_EQ(s.PlaybackTime(), 2);
    s.SetPlaybackTime(-1);
    EXPECT_DOUBLE_EQ(s.PlaybackTime(), 0);
    s.SetPlaybackTime(0.5);
    s.Play();  // a stopped source starts where its time says
    EXPECT_DOUBLE_EQ(fake.offsets.at(0), 0.5);
    s.SetPlaybackTime(1.25);  // a playing one jumps, on the device too
    EXPECT_DOUBLE_EQ(fake.offsets.at(0), 1.25);
    // Play on a source that is already playing starts it over, unlike the first Play, which kept
    // the position set beforehand.
    s.Play();
    EXPECT_DOUBLE_EQ(s.PlaybackTime(), 0);
    EXPECT_DOUBLE_EQ(fake.offsets.at(0), 0);
}

TEST_F(AudioSourceTest, SoundStopsWithItsObjectAndClip) {
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, so each ending works
        // only on the source it is given.
        void (*end)(AudioSource&);
    };
    const Case cases[] = {
        {"object deactivated", [](AudioSource& s) { s.gameObject().SetActive(false); }},
        {"component disabled", [](AudioSource& s) { s.SetEnabled(false); }},
        {"object destroyed", [](AudioSource& s) { Destroy(&s.gameObject()); }},
        {"clip changed", [](AudioSource& s) { s.SetClip(Clip(3)); }},
        {"stopped", [](AudioSource& s) { s.Stop(); }},
    };
    for (const Case& c : cases) {
        FrameLoop::Reset();
        // A new fake for each case, so voices start again from 0 and the earlier reference is not
        // used again.
        FakeBackend& fake = UseFake(4);
        AudioSource& s = Source(Clip(1));
        s.Play();
        // The device must really be playing first, or the empty checks below would prove nothing.
        ASSERT_EQ(fake.playing.size(), 1u);
        c.end(s);
        // One frame passes before the checks, which leaves room for endings that are carried out
        // by the frame loop.
        FrameLoop::StepFixed(1);
        EXPECT_EQ(Audio::PlayingCount(), 0) << c.what;
        EXPECT_TRUE(fake.playing.empty()) << c.what;
    }
}

TEST_F(AudioSourceTest, PlayIsRefusedWithoutClipOrWhileInactive) {
    AudioSource& none = Source(nullptr, "silent");
    none.Play();
    EXPECT_FALSE(none.IsPlaying());
    // The warning must name the object, so that a silent source can be found in the log.
    EXPECT_NE(Log::LastLine().find("silent"), std::string::npos);

    AudioSource& off = Source(Clip(1), "off");
    off.gameObject().SetActive(false);
    off.Play();
    EXPECT_FALSE(off.IsPlaying());
    EXPECT_EQ(Audio::PlayingCount(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
    GameObject* object = GameObject::Create("ambience");
    // Inactive before the component is added, so the clip can be set before play on awake, left at
    // its default here, takes effect.
    object->SetActive(false);
    AudioSource& s = object->AddComponent<AudioSource>();
    s.SetClip(Clip(1));
    EXPECT_FALSE(s.IsPlaying());
    object->SetActive(true);
    EXPECT_TRUE(s.IsPlaying());
}

// A lower number matters more. "standard" (128) gets voice 0 and "highest" (0) voice 1; "high"
// (64) then takes voice 0 from "standard". When voice 1 falls free, "standard" gets it ahead of
// "veryLow" (256).
TEST_F(AudioSourceTest, OutOfVoicesTheLeastImportantPlayUnheard) {
    FakeBackend& fake = UseFake(2);
    // Only "highest" has a 1-second clip; the others last 5 seconds, so a single voice falls free
    // during the 60 frames.
    AudioSource& standard = Source(Clip(5), "standard");
    AudioSource& highest = Source(Clip(1), "highest");
    AudioSource& veryLow = Source(Clip(5), "veryLow");
    AudioSource& high = Source(Clip(5), "high");
    standard.SetPriority(128);
    highest.SetPriority(0);
    veryLow.SetPriority(256);
    high.SetPriority(64);

    standard.Play();
    highest.Play();
    veryLow.Play();  // matters less than both: plays unheard
    EXPECT_TRUE(veryLow.IsPlaying());
    EXPECT_FALSE(veryLow.IsAudible());

    high.Play();  // takes the voice of the least important audible one
    EXPECT_TRUE(high.IsAudible());
    EXPECT_FALSE(standard.IsAudible());
    EXPECT_TRUE(standard.IsPlaying());

    FrameLoop::StepFixed(60);  // "highest" ends; its voice goes to the most important waiting
    EXPECT_FALSE(highest.IsPlaying());
    EXPECT_TRUE(standard.IsAudible());
    EXPECT_FALSE(veryLow.IsAudible());
    EXPECT_EQ(fake.playing.size(), 2u);
    // Voice 1 was the one "highest" had; "standard" resumes on it where the engine's clock is.
    EXPECT_NEAR(fake.offsets.at(1), 1.0, 0.02);
}

TEST_F(AudioSourceTest, DeviceGainIsVolumeTimesMixerGroups) {
    FakeBackend& fake = UseFake(4);
    AudioMixer mixer;
    auto sfx = mixer.AddGroup("SFX");
    AudioSource& s = Source(Clip(5));
    s.SetOutputAudioMixerGroup(sfx);
    s.SetVolume(0.5f);
    // Half volume times half master gain gives the 0.25 the voice starts with; the SFX group adds
    // no change of its own.
    mixer.SetFloat("MasterVolume", -6.0206f);
    s.Play();
    EXPECT_NEAR(fake.playing.at(0).gain, 0.25f, 1e-4);

    mixer.SetFloat("MasterVolume", -80);
    // A mixer change reaches a playing voice on the next frame, so a step is needed before looking
    // at the device.
    FrameLoop::StepFixed(1);
    EXPECT_EQ(fake.playing.at(0).gain, 0);

    // Without a group the master level no longer applies: it is still at -80, yet the voice
    // returns to its own 0.5.
    s.SetOutputAudioMixerGroup(nullptr);  // straight to the device
    FrameLoop::StepFixed(1);
    EXPECT_NEAR(fake.playing.at(0).gain, 0.5f, 1e-6);
}

TEST_F(AudioSourceTest, SpatialBlendPlacesTheVoiceRelativeToTheListener) {
    FakeBackend& fake = UseFake(4);
    GameObject* ears = GameObject::Create("listener");
    ears->AddComponent<AudioListener>();
    // From z = 10 facing -z, a source at (2, 0, 0) lies 10 ahead and 2 to the left, since the half
    // turn puts world +x on the listener's left: (-2, 0, 10).
    ears->transform().SetPosition({0, 0, 10});
    ears->transform().SetRotation(
        glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));  // faces -z
    struct Case {
        float blend;
        glm::vec3 expected;  // x right, y up, z ahead of the listener
    };
    // Earlier sounds keep playing, so each pass takes the next voice number; the fake's four are
    // enough for the three cases.
    int voice = 0;
    // The blend scales the offset from the listener: 0 puts the sound at the ears, and 0.5 halves
    // (-2, 0, 10) to (-1, 0, 5).
    for (Case c : {Case{0, {0, 0, 0}}, Case{0.5f, {-1, 0, 5}}, Case{1, {-2, 0, 10}}}) {
        AudioSource& s = Source(Clip(5));
        // Position and blend are set before Play because no frame runs here; the voice is checked
        // with the settings it started with.
        s.transform().SetPosition({2, 0, 0});
        s.SetSpatialBlend(c.blend);
        s.Play();
        const VoiceSettings& v = fake.playing.at(voice++);
        EXPECT_NEAR(v.position.x, c.expected.x, 1e-4) << c.blend;
        EXPECT_NEAR(v.position.y, c.expected.y, 1e-4) << c.blend;
        EXPECT_NEAR(v.position.z, c.expected.z, 1e-4) << c.blend;
    }
}

// Values out of range are moved to the nearest limit, not refused. Each setting is pushed past one
// end only: pitch below 0, the others above their maximum.
TEST_F(AudioSourceTest, SettingsAreClampedToTheirRanges) {
    AudioSource& s = Source(Clip(1));
    s.SetVolume(2);
    s.SetPitch(-1);
    s.SetSpatialBlend(3);
    s.SetReverbZoneMix(5);
    s.SetPriority(1000);
    EXPECT_EQ(s.Volume(), 1);
    EXPECT_EQ(s.Pitch(), 0);
    EXPECT_EQ(s.SpatialBlend(), 1);
    EXPECT_FLOAT_EQ(s.ReverbZoneMix(), 1.1f);
    EXPECT_EQ(s.Priority(), 256);
}

}  // namespace
