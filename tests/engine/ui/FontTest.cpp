// Font files are outside data: a short, truncated or damaged file gives one error naming the
// file, never a crash, and the other face stands in for it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiAtlas.h"

namespace {

namespace fs = std::filesystem;
using engine::Font;
using ::testing::HasSubstr;

const fs::path kFonts = fs::path(BANNERFALL_SOURCE_DIR) / "content/fonts";

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = MakeTempFolder("font");
        regular = Bytes(kFonts / "DejaVuSans.ttf");
        bold = Bytes(kFonts / "DejaVuSans-Bold.ttf");
        ASSERT_GT(bold.size(), 100000u);
        engine::Log::SetQuiet(true);
    }
    void TearDown() override {
        engine::Log::SetQuiet(false);
        Font::SetDirectory(kFonts.string());
        fs::remove_all(folder);
    }
    fs::path Write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return folder / name;
    }
    // The error of loading `bytes` as a font, or "" when it loads.
    std::string LoadError(const std::string& bytes) {
        const fs::path path = Write("probe.ttf", bytes);
        try {
            Font font(path.string());
            EXPECT_GT(font.LineHeight(10), 0);
            return "";
        } catch (const engine::Error& e) {
            return e.what();
        }
    }
    fs::path folder;
    std::string regular, bold;
};

std::string Patched(std::string bytes, std::size_t at, std::string_view with) {
    bytes.replace(at, with.size(), with);
    return bytes;
}

TEST_F(FontTest, ShortTruncatedOrDamagedFileIsAnErrorNamingTheFile) {
    // The table directory starts at 12; record 0's offset is at 20 and its length at 24.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"one byte", bold.substr(0, 1)},
        {"header only", bold.substr(0, 12)},
        {"1000 bytes", bold.substr(0, 1000)},
        {"half", bold.substr(0, bold.size() / 2)},
        {"junk", std::string(5000, '\x5a')},
        {"65535 tables", Patched(bold, 4, "\xff\xff")},
        {"first table far away", Patched(bold, 20, "\x7f\xff\xff\xf0")},
        {"first table too long", Patched(bold, 24, "\x7f\xff\xff\xf0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT(LoadError(c.bytes), HasSubstr("probe.ttf"));
    }
    EXPECT_EQ(LoadError(bold), "");
    // A face baked again and again takes the room in the UI atlas of the one before.
    const int height = engine::UiAtlas::SharedTexture()->Height();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(LoadError(bold), "");
    EXPECT_EQ(engine::UiAtlas::SharedTexture()->Height(), height);
}

// Bytes overwritten at random places: every result loads or is refused, under the sanitizers.
TEST_F(FontTest, RandomlyDamagedFontsNeverCrash) {
    std::mt19937 rng(7);
    int refused = 0;
    for (int round = 0; round < 60; ++round) {
        std::string bytes = regular;
        // Damage the tables the baker reads most: the directory and the first kilobytes, then
        // anywhere.
        for (int k = 0; k < 8; ++k) {
            const std::size_t limit = k < 4 ? 4096 : bytes.size();
            bytes[rng() % limit] = static_cast<char>(rng());
        }
        refused += !LoadError(bytes).empty();
    }
    EXPECT_GT(refused, 0);
}

TEST_F(FontTest, DamagedFaceFallsBackToTheOtherAndNoFaceStopsStartUp) {
    Write("DejaVuSans.ttf", regular);
    Write("DejaVuSans-Bold.ttf", bold.substr(0, 1000));
    Font::SetDirectory(folder.string());
    EXPECT_EQ(Font::LoadFaces(), "");
    ASSERT_NE(Font::Get(false), nullptr);
    EXPECT_EQ(Font::Get(true), Font::Get(false));

    Write("DejaVuSans.ttf", "");
    Font::SetDirectory(folder.string());
    const std::string problem = Font::LoadFaces();
    EXPECT_THAT(problem, HasSubstr("DejaVuSans.ttf"));
    EXPECT_THAT(problem, HasSubstr("DejaVuSans-Bold.ttf"));
    EXPECT_EQ(Font::Get(true), nullptr);
    EXPECT_EQ(Font::Get(false), nullptr);
}

}  // namespace
