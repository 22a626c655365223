// The OpenAL device for real: OpenAL Soft's wave driver mixes into a file instead of a sound
// card, so the test can listen to what was played.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#define AL_ALEXT_PROTOTYPES
#include <AL/alc.h>
#include <AL/alext.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/platform/sdl/OpenAlBackend.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::shared_ptr<AudioClip> Tone(double hz, double seconds, int rate = 22050) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(16000 * std::sin(2 * M_PI * hz * i / rate));
    return AudioClip::FromPcm("tone", 1, rate, std::move(samples));
}

struct Heard {
    float peak = 0;    // 0 to 1
    double hertz = 0;  // from the zero crossings of the loud part
};

// What the first channel of a recorded file contains.
Heard Listen(const fs::path& file) {
    auto clip = AudioClip::LoadWav(file.string());
    const auto& s = clip->Samples();
    const int channels = clip->Channels();
    auto at = [&](std::int64_t frame) { return s[static_cast<std::size_t>(frame * channels)]; };
    Heard heard;
    std::int64_t first = -1, last = -1;
    for (std::int64_t f = 0; f < clip->Frames(); ++f) {
        heard.peak = std::max(heard.peak, std::abs(at(f)) / 32768.0f);
        if (std::abs(at(f)) > 1000) {
            if (first < 0) first = f;
            last = f;
        }
    }
    // Only the loud part counts: dither in the silence around it may cross zero too.
    std::int64_t crossings = 0;
    for (std::int64_t f = first + 1; first >= 0 && f <= last; ++f)
        crossings += (at(f - 1) < 0) != (at(f) < 0);
    if (last > first)
        heard.hertz = crossings / 2.0 / (static_cast<double>(last - first) / clip->Frequency());
    return heard;
}

// Seconds of sound the open device has mixed so far.
double MixedSeconds() {
    ALCint64SOFT nanoseconds = 0;
    alcGetInteger64vSOFT(alcGetContextsDevice(alcGetCurrentContext()), ALC_DEVICE_CLOCK_SOFT, 1,
                         &nanoseconds);
    return static_cast<double>(nanoseconds) / 1e9;
}

TEST(OpenAlWaveTest, APlayedClipIsHeardUnlessTheMixerMutesIt) {
    // One folder per process: test runs of other checkouts share the temporary folder.
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("openal-wave-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / "out.wav", conf = dir / "alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << out.string() << "\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    unsetenv("ALSOFT_DRIVERS");

    struct Case {
        float masterDb;
        bool heard;
    };
    for (Case c : {Case{0, true}, Case{-80, false}}) {
        FrameLoop::Reset();
        fs::remove(out);
        std::string error;
        auto device = OpenAlBackend::Open(error);
        if (!device) GTEST_SKIP() << "OpenAL wave driver unavailable: " << error;
        Audio::UseBackend(std::move(device));

        AudioMixer mixer;
        mixer.SetFloat("MasterVolume", c.masterDb);
        AudioSource& source = GameObject::Create("speaker")->AddComponent<AudioSource>();
        source.SetClip(Tone(440, 0.3));
        source.SetOutputAudioMixerGroup(mixer.Master());
        source.Play();
        ASSERT_TRUE(source.IsAudible());
        // Frames last as long as the device took to mix them: on a busy machine the mixing
        // thread may fall behind the wall clock, and the clip must not end before it is mixed.
        double last = MixedSeconds();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (source.IsPlaying() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const double now = MixedSeconds();
            FrameLoop::Step(now - last);
            last = now;
        }
        EXPECT_FALSE(source.IsPlaying());
        Audio::Shutdown();  // closes the device, which completes the file

        const Heard heard = Listen(out);
        if (c.heard) {
            EXPECT_GT(heard.peak, 0.2f);
            EXPECT_NEAR(heard.hertz, 440, 30);
        } else {
            EXPECT_LT(heard.peak, 0.01f);
        }
    }
    FrameLoop::Reset();
    fs::remove_all(dir);
}

}  // namespace
