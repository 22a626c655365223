/*
 * Builds small WAV files in memory and feeds them to AudioClip to check which layouts decode, what
 * each one decodes to and how the others are refused. A WavLayout describes a file, Wav turns it
 * into bytes through the Put helpers, and the tests pass those bytes to FromWavBytes. The last two
 * tests leave the builder aside: one reads files from the source tree, the other makes clips
 * straight from samples.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Low byte first, as WAV stores numbers: 0x1234 becomes 34 12.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}
// Copies exactly four characters and no terminator, so a tag needs at least four; "fmt " keeps its
// trailing space for that reason.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// The defaults make a valid 16-bit mono file at 8000 Hz, so a test names just what differs.
// Designated initializers must follow the order of these fields, so moving a field breaks the
// cases below.
struct WavLayout {
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 16;
    std::vector<std::uint8_t> data{};
    bool extensible = false;
    // Added to the correct block size; anything but 0 makes the header contradict its own channel
    // and bit counts.
    int blockAlignDelta = 0;
    bool withFormat = true;
    bool withData = true;
};

std::vector<std::uint8_t> Wav(const WavLayout& s) {
    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    Put32(out, 0);  // patched below
    PutTag(out, "WAVE");
    // An unknown chunk before the format: readers must skip it (odd size, padded).
    PutTag(out, "LIST");
    // The size counts the 3 letters but not the pad byte after them. A reader that trusts 3 alone
    // lands one byte early and misses the next tag.
    Put32(out, 3);
    out.insert(out.end(), {'a', 'b', 'c', 0});
    if (s.withFormat) {
        PutTag(out, "fmt ");
        // The extensible form adds 24 bytes to the basic 16: a 2-byte extension size, then the 22
        // bytes it announces (2 + 4 + a 16-byte GUID).
        Put32(out, s.extensible ? 40 : 16);
        Put16(out, s.extensible ? 0xFFFE : s.format);
        Put16(out, s.channels);
        Put32(out, s.rate);
        // Multiplies before dividing: 16-bit stereo gives 2 * 16 / 8 = 4 bytes a frame, and 12-bit
        // mono rounds down to 1.
        const std::uint16_t align =
            static_cast<std::uint16_t>(s.channels * s.bits / 8 + s.blockAlignDelta);
        Put32(out, s.rate * align);
        Put16(out, align);
        Put16(out, s.bits);
        if (s.extensible) {
            Put16(out, 22);
            Put16(out, s.bits);
            Put32(out, 0);
            Put16(out, s.format);  // sub-format GUID begins with the format tag
            for (int i = 0; i < 14; ++i) out.push_back(0);
        }
    }
    if (s.withData) {
        // Data is the last chunk and gets no pad byte, so an odd payload such as the three 8-bit
        // samples ends the file at an odd length.
        PutTag(out, "data");
        Put32(out, static_cast<std::uint32_t>(s.data.size()));
        out.insert(out.end(), s.data.begin(), s.data.end());
    }
    // The RIFF size leaves out the tag and the size field itself, hence the 8, and is known only
    // once every chunk is written.
    const std::uint32_t riff = static_cast<std::uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &riff, 4);
    return out;
}

std::vector<std::uint8_t> FloatBytes(std::initializer_list<float> values) {
    std::vector<std::uint8_t> out;
    for (float f : values) {
        // Copies the bit pattern; converting the value would turn 0.5f into 0.
        std::uint32_t raw;
        std::memcpy(&raw, &f, 4);
        Put32(out, raw);
    }
    return out;
}

TEST(AudioClipTest, DecodesEverySupportedLayoutTo16Bit) {
    struct Case {
        const char* name;
        WavLayout layout;
        std::vector<std::int16_t> expected;
    };
    // Expected values keep the top 16 bits. For 8-bit, (0xFF - 128) * 256 = 32512; for 24-bit,
    // 0x123455 loses its low byte and leaves 0x1234. Floats scale by 32767, so 0.5 gives 16383.5,
    // rounded to 16384, and 2.0 is held at 32767.
    const std::vector<Case> cases = {
        {"8-bit unsigned", {.bits = 8, .data = {0x80, 0xFF, 0x00}}, {0, 32512, -32768}},
        {"16-bit stereo", {.channels = 2, .data = {0x01, 0x00, 0xFF, 0xFF}}, {1, -1}},
        {"24-bit keeps the top bits", {.bits = 24, .data = {0x55, 0x34, 0x12}}, {0x1234}},
        {"32-bit integer", {.bits = 32, .data = {0, 0, 0x00, 0x80}}, {-32768}},
        {"32-bit float, clamped",
         {.format = 3, .bits = 32, .data = FloatBytes({0.5f, -1.0f, 2.0f})},
         {16384, -32767, 32767}},
        {"extensible 16-bit", {.data = {0x10, 0x00}, .extensible = true}, {16}},
        {"odd trailing byte ignored", {.data = {0x02, 0x00, 0x07}}, {2}},
    };
    for (const Case& c : cases) {
        auto clip = AudioClip::FromWavBytes(Wav(c.layout), c.name);
        EXPECT_EQ(clip->Samples(), c.expected) << c.name;
        EXPECT_EQ(clip->Channels(), c.layout.channels) << c.name;
        // The 8000 is the layout's default rate, so a case that sets its own rate would need this
        // divisor changed too.
        EXPECT_DOUBLE_EQ(clip->Length(), static_cast<double>(clip->Frames()) / 8000) << c.name;
    }
}

TEST(AudioClipTest, BadFilesThrowOneLineNamingTheFile) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The data chunk still announces 4 bytes but only 3 remain.
    std::vector<std::uint8_t> pastEnd = Wav({.data = {1, 0, 2, 0}});
    pastEnd.resize(pastEnd.size() - 1);
    // Each file is wrong in one respect where possible, so the refusal can be tied to it. Three
    // channels come with six bytes, one whole frame, and the block size case claims 3 bytes where
    // 2 are right.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"no format", Wav({.data = {0, 0}, .withFormat = false})},
        {"no data", Wav({.withData = false})},
        {"chunk past end", pastEnd},
        {"compressed", Wav({.format = 2, .data = {0, 0}})},
        {"three channels", Wav({.channels = 3, .data = {0, 0, 0, 0, 0, 0}})},
        {"12-bit", Wav({.bits = 12, .data = {0, 0}})},
        {"zero rate", Wav({.rate = 0, .data = {0, 0}})},
        {"block size", Wav({.data = {0, 0}, .blockAlignDelta = 1})},
    };
    for (const Case& c : cases) {
        try {
            AudioClip::FromWavBytes(c.bytes, "cue.wav");
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const Error& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(message.rfind("cue.wav: ", 0), 0u) << c.what << ": " << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << c.what;
        }
    }
}

TEST(AudioClipTest, EveryTruncationIsRefusedNamingTheFile) {
    // 64 data bytes make a 120-byte file, so the cuts run from 0 to 119 bytes. Cuts at 12, 24 and
    // 48 fall between chunks, where nothing is torn and just the missing chunks give the file
    // away.
    const std::vector<std::uint8_t> whole =
        Wav({.channels = 2, .data = std::vector<std::uint8_t>(64, 0x11)});
    // Shows that the uncut file loads, so the refusals below come from the cutting.
    EXPECT_NO_THROW(AudioClip::FromWavBytes(whole, "whole.wav"));
    for (std::size_t n = 0; n < whole.size(); ++n) {
        std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(n));
        try {
            AudioClip::FromWavBytes(cut, "cut.wav");
            ADD_FAILURE() << n << " of " << whole.size() << " bytes loaded";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("cut.wav"), std::string::npos) << e.what();
        }
    }
}

TEST(AudioClipTest, LoadsShippedCueAndReportsMissingFile) {
    const std::filesystem::path folder =
        std::filesystem::path(BANNERFALL_SOURCE_DIR) / "content/audio";
    std::filesystem::path any;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".wav") any = entry.path();
    // Stops here when the folder holds no .wav; otherwise the last one listed is used, whichever
    // that is.
    ASSERT_FALSE(any.empty());
    auto clip = AudioClip::LoadWav(any.string());
    EXPECT_GT(clip->Length(), 0.0);
    EXPECT_GT(clip->Frequency(), 0);

    EXPECT_THROW(AudioClip::LoadWav((folder / "missing.wav").string()), Error);
}

TEST(AudioClipTest, PcmClipsCheckTheirShape) {
    // 100 samples over 2 channels are 50 frames, and 50 / 100 Hz = 0.5 s.
    EXPECT_DOUBLE_EQ(AudioClip::FromPcm("tone", 2, 100, std::vector<std::int16_t>(100))->Length(),
                     0.5);
    EXPECT_THROW(AudioClip::FromPcm("odd", 2, 100, std::vector<std::int16_t>(3)), Error);
    // No samples is a valid clip, as the next check relies on, so the zero rate alone causes this
    // refusal.
    EXPECT_THROW(AudioClip::FromPcm("rate", 1, 0, {}), Error);
    EXPECT_NE(AudioClip::FromPcm("a", 1, 10, {})->Id(), AudioClip::FromPcm("b", 1, 10, {})->Id());
}

}  // namespace
