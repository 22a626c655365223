/*
 * Runs cue files through AudioLibrary::Load and checks three outcomes: the game's own cues,
 * refused data and filled-in defaults. The first test reads the real content folder and compares
 * the library's entries with the global Registry. The other two write a cues.json into a temporary
 * folder beside a copy of a real clip, because clips are named by plain file name and found next
 * to the JSON file. Refusals arrive as engine::Error, whose text is the thing under test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TempFolder.h"
#include "audio/AudioData.h"
#include "audio/AudioLibrary.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "foundation/Registry.h"

namespace fs = std::filesystem;
using game::AudioData;
using game::AudioLibrary;

namespace {

TEST(AudioLibraryTest, TheGamesCuesLoadAndRegister) {
    const auto library =
        AudioLibrary::Load(fs::path(BANNERFALL_SOURCE_DIR) / "content/audio/cues.json");
    // The rows are names the library must offer; SCOPED_TRACE puts the current one into any
    // failure text, since the assertions below are the same for each.
    for (const char* name :
         {"spawn", "merge", "attack_sword", "attack_bow", "attack_smash", "attack_mage", "hit",
          "death", "impact", "area_burst", "conquest", "coin", "click", "win", "lose"}) {
        SCOPED_TRACE(name);
        const AudioData* cue = library->Find(name);
        // Fatal, unlike the checks below, because they dereference the cue. A missing cue
        // therefore ends the test and leaves the later names unchecked.
        ASSERT_NE(cue, nullptr);
        EXPECT_FALSE(cue->clips.empty());
        EXPECT_GT(cue->clips.front()->Length(), 0.0);
        EXPECT_NE(cue->mixerGroup, nullptr);
        EXPECT_LE(cue->volume.min, cue->volume.max);
        // Find returns a pointer to the stored value, which is itself a pointer, hence the two
        // levels. Comparing the inner one shows that registry and library share a single
        // AudioData, not two equal copies.
        const AudioData* const* registered = game::Registry<const AudioData*>::Find(name);
        ASSERT_NE(registered, nullptr);
        EXPECT_EQ(*registered, cue);
    }
    // "sword" is only the tail of "attack_sword", so a lookup that accepted partial names would
    // fail here.
    EXPECT_EQ(library->Find("sword"), nullptr);
}

TEST(AudioLibraryTest, BadDataIsOneLineNamingTheField) {
    const fs::path dir = MakeTempFolder("audio-library");
    const fs::path clip = fs::path(BANNERFALL_SOURCE_DIR) / "content/audio/click.wav";
    // Most rows name this clip so that loading gets past the clip list and reaches the field the
    // row is about.
    fs::copy_file(clip, dir / "click.wav", fs::copy_options::overwrite_existing);
    struct Case {
        const char* json;
        const char* message;  // expected part of the error
    };
    const Case cases[] = {
        {"{", "cues.json: not valid JSON"},
        {R"({"cues": {"a": {"clips": []}}})", "cues.a.clips: expected a list of at least one"},
        {R"({"cues": {"a": {"clips": ["missing.wav"]}}})", "cues.a.clips:"},
        {R"({"cues": {"a": {"clips": ["click.wav"], "mixerGroup": "Music"}}})",
         "cues.a.mixerGroup: unknown group"},
        {R"({"cues": {"a": {"clips": ["click.wav"], "priorityLevel": "Urgent"}}})",
         "cues.a.priorityLevel:"},
        {R"({"cues": {"a": {"clips": ["click.wav"], "volume": "loud"}}})", "cues.a.volume:"},
        {R"({"groups": {"SFX": "Bus"}, "cues": {}})", "groups.SFX: unknown parent"},
        // Numbers out of their sense, names that are paths.
        {R"({"cues": {"a": {"clips": ["click.wav"], "volume": 2}}})",
         "cues.a.volume: 2 is above 1"},
        {R"({"cues": {"a": {"clips": ["click.wav"], "volume": {"min": -0.5, "max": 0.5}}}})",
         "cues.a.volume.min: -0.5 is below 0"},
        {R"({"cues": {"a": {"clips": ["click.wav"], "pitch": {"min": 1.2, "max": 0.8}}}})",
         "cues.a.pitch: min 1.2 is above max 0.8"},
        {R"({"cues": {"a": {"clips": ["click.wav"], "pitch": 0}}})",
         "cues.a.pitch: 0 is below 0.1"},
        {R"({"cues": {"a": {"clips": ["click.wav"], "delay": 1e30}}})",
         "cues.a.delay: 1e+30 is above 60"},
        {R"({"cues": {"a": {"clips": ["click.wav"], "spatialBlend": 3}}})",
         "cues.a.spatialBlend: 3 is above 1"},
        {R"({"cues": {"a": {"clips": ["../../../etc/hostname"]}}})",
         "cues.a.clips: '../../../etc/hostname' is not a plain file name"},
        {R"({"cues": {"a/b": {"clips": ["click.wav"]}}})", "cues.a/b: 'a/b' is not a plain name"},
        {R"({"groups": {"..": "Master"}, "cues": {}})", "groups...: '..' is not a plain name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before Load opens it. Opening also truncates, so nothing of the previous row
        // remains.
        std::ofstream(dir / "cues.json") << c.json;
        try {
            AudioLibrary::Load(dir / "cues.json");
            // Reached only when Load did not throw. It is non-fatal, so the remaining rows still
            // run.
            ADD_FAILURE() << "loaded";
        } catch (const engine::Error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos);
        }
    }
    fs::remove_all(dir);
}

TEST(AudioLibraryTest, OptionalFieldsKeepTheCueDefaults) {
    const fs::path dir = MakeTempFolder("audio-defaults");
    fs::copy_file(fs::path(BANNERFALL_SOURCE_DIR) / "content/audio/click.wav", dir / "click.wav",
                  fs::copy_options::overwrite_existing);
    // "Hits" hangs under "SFX", which hangs under "Master"; "plain" gives nothing but its clip, so
    // everything else checked on it is a default.
    std::ofstream(dir / "cues.json") << R"({"groups": {"SFX": "Master", "Hits": "SFX"},
               "cues": {"plain": {"clips": ["click.wav"]},
                        "hit": {"clips": ["click.wav"], "mixerGroup": "Hits", "volume": 0.3}}})";
    const auto library = AudioLibrary::Load(dir / "cues.json");
    const AudioData& plain = *library->Find("plain");
    EXPECT_FALSE(plain.looping);
    EXPECT_FLOAT_EQ(plain.volume.min, 0.5f);
    EXPECT_FLOAT_EQ(plain.volume.max, 0.5f);
    EXPECT_FLOAT_EQ(plain.pitch.min, 1);
    EXPECT_EQ(plain.priorityLevel, game::PriorityLevel::Standard);
    EXPECT_EQ(plain.mixerGroup, library->Mixer().Master());
    const AudioData& hit = *library->Find("hit");
    // A single number stands for a range here: 0.3 must arrive as the upper end too.
    EXPECT_FLOAT_EQ(hit.volume.max, 0.3f);
    EXPECT_EQ(hit.mixerGroup->Parent()->Name(), "SFX");
    fs::remove_all(dir);
}

}  // namespace
