/*
 * Checks the portraits that replace the card icons, pixel by pixel, on the shipped content.
 * PixelsOf cuts a sprite's rectangle out of the texture it shares, and Measure counts what can be
 * seen in it. The first test judges each portrait by those counts and compares it with the others;
 * the second draws the whole set repeatedly against one cache file, changing the file or the light
 * in between. Both need a GL context, and register the content before loading the design.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "artwork/CardIcons.h"
#include "designdata/ContentPaths.h"
#include "designdata/GameDesignLoader.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/GlTestContext.h"
#include "engine/render/Lighting.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiAtlas.h"
#include "scene/GameScene.h"
#include "units/Unit.h"

#include "TempFolder.h"

namespace game {
namespace {

// The frame loop is reset on both sides of a test because its state is global and would carry over
// into the next one.
class CardIconsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::Reset();
        engine::Log::SetQuiet(true);
    }
    void TearDown() override { engine::FrameLoop::Reset(); }
};

// Counts in pixels. The last two are subsets of the first, since Measure skips a pixel that is not
// fully opaque before it looks at colour or position.
struct Coverage {
    int figure = 0;       // fully opaque: the fighter itself
    int playerBlue = 0;   // opaque and clearly blue: the tunic
    int figureOnRim = 0;  // opaque pixels on the picture's outermost rows and columns
};

// The sprite's own pixels (its rectangle of the texture it lies in), RGBA8, top row first.
std::vector<std::uint8_t> PixelsOf(const engine::Sprite& sprite) {
    const engine::Texture& t = *sprite.texture;
    const auto x0 = static_cast<std::size_t>(sprite.rect.x);
    const auto y0 = static_cast<std::size_t>(sprite.rect.y);
    const auto w = static_cast<std::size_t>(sprite.rect.z);
    const auto h = static_cast<std::size_t>(sprite.rect.w);
    std::vector<std::uint8_t> out;
    for (std::size_t y = y0; y < y0 + h; ++y) {
        // Rows of the texture are as wide as the whole texture, not the sprite. With a texture
        // 1024 wide, x0 = 8 and y = 2, the row starts at byte (2 * 1024 + 8) * 4 = 8224.
        const auto row = t.Pixels().begin() +
                         static_cast<long>((y * static_cast<std::size_t>(t.Width()) + x0) * 4);
        out.insert(out.end(), row, row + static_cast<long>(w * 4));
    }
    return out;
}

// The buffer must hold w * h * 4 bytes, as PixelsOf returns them for a sprite of that size.
Coverage Measure(const std::vector<std::uint8_t>& p, int w, int h) {
    Coverage c;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* px = p.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            if (px[3] != 255) continue;
            ++c.figure;
            // The sum is done in int, so it does not wrap at 255. Red 40 with blue 200 counts (200
            // > 100); a pale grey with red 180 and blue 200 does not (200 > 240 fails).
            if (px[2] > px[0] + 60) ++c.playerBlue;
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) ++c.figureOnRim;
        }
    return c;
}

// Every card of the shipped design gets its own portrait: a blue fighter that fills a fair part
// of the picture without being cut off, drawn without waking a unit or changing the screen size.
TEST_F(CardIconsTest, EveryCardGetsAPortraitOfItsOwnFighter) {
    REQUIRE_GL();
    SetContentRoot(BANNERFALL_SOURCE_DIR "/content");
    RegisterContent();
    std::unique_ptr<GameDesignContent> content = LoadGameDesign(ContentRoot());
    ASSERT_FALSE(content->cards.empty());
    // Holding the old icons keeps them alive, so a new sprite cannot reuse an old address and make
    // the comparison below misleading.
    std::vector<std::shared_ptr<engine::Sprite>> emblems;
    for (const auto& card : content->cards) emblems.push_back(card->icon);
    // Set to a known size before drawing, so that a size changed and not put back shows up
    // afterwards.
    engine::Screen::SetSize(540, 960);

    UseUnitPortraitsAsCardIcons(*content);

    EXPECT_EQ(engine::Screen::Width(), 540);
    EXPECT_EQ(engine::Screen::Height(), 960);
    // The limits scale with the icon: at 100 pixels a side the area is 10000, and a figure must
    // cover 501 to 4999 pixels.
    const int area = kCardIconSize * kCardIconSize;
    for (std::size_t i = 0; i < content->cards.size(); ++i) {
        const UnitSO& card = *content->cards[i];
        SCOPED_TRACE(card.id);
        ASSERT_TRUE(card.icon && card.icon->texture);
        EXPECT_NE(card.icon, emblems[i]);
        EXPECT_EQ(card.icon->texture, engine::UiAtlas::SharedTexture())
            << "the portrait batches with the card face around it";
        ASSERT_EQ(card.icon->Size(), glm::vec2(kCardIconSize));
        const std::vector<std::uint8_t> picture = PixelsOf(*card.icon);
        const Coverage c = Measure(picture, kCardIconSize, kCardIconSize);
        EXPECT_GT(c.figure, area / 20);
        EXPECT_LT(c.figure, area / 2);
        EXPECT_GT(c.playerBlue, c.figure / 3);
        EXPECT_EQ(c.figureOnRim, 0);
        // Comparing only with earlier cards covers each pair once.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(picture, PixelsOf(*content->cards[j]->icon))
                << "same picture as " << content->cards[j]->id;
    }

    engine::FrameLoop::StepFixed(1);
    EXPECT_EQ(engine::SceneManager::ActiveScene().FindObjectOfType<Unit>(true), nullptr);
}

// The pictures are kept in the cache folder: a second start-up reads them (the same pixels) instead
// of drawing; a file that is damaged in any way, or was drawn from other content (another light
// here), is reported in one line and the pictures are drawn and kept again.
TEST_F(CardIconsTest, PicturesAreKeptAndAFaultyOrStaleCacheIsDrawnAgain) {
    REQUIRE_GL();
    SetContentRoot(BANNERFALL_SOURCE_DIR "/content");
    RegisterContent();
    const std::filesystem::path folder = MakeTempFolder("card-icons");
    const std::filesystem::path file = folder / "cache" / "cardIcons.cache";
    SetCardIconCacheFolder(folder / "cache");
    // Loads the design afresh on each call, as a new start-up would, and returns the pixels in
    // card order so that two runs compare directly.
    auto pictures = [] {
        std::unique_ptr<GameDesignContent> content = LoadGameDesign(ContentRoot());
        UseUnitPortraitsAsCardIcons(*content);
        std::vector<std::vector<std::uint8_t>> out;
        for (const auto& card : content->cards) out.push_back(PixelsOf(*card->icon));
        return out;
    };
    // A missing file reads as an empty string, so the check for emptiness below also proves that
    // the file was written.
    auto fileBytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto writeBytes = [&](const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    };

    // The folder is new, so this run has no cache to read and must draw.
    const auto drawn = pictures();
    const std::string kept = fileBytes();
    ASSERT_FALSE(kept.empty());
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(file);
    // A line of our own goes last in the log; if it is still last after the next run, that run
    // logged nothing.
    engine::Log::Warning("marker");
    EXPECT_EQ(pictures(), drawn) << "read back as drawn";
    EXPECT_EQ(engine::Log::LastLine(), "marker") << "nothing to report";
    EXPECT_EQ(std::filesystem::last_write_time(file), written) << "nothing written";

    std::string flipped = kept;
    // Flipping one bit leaves the length as it was, so the fault can be noticed only from the
    // contents.
    flipped[kept.size() / 2] ^= 1;
    const struct {
        const char* what;
        std::string bytes;
        const char* reported;
    } faults[] = {
        {"another kind of file", "hello", "not a card icon cache"},
        {"cut short", kept.substr(0, kept.size() / 2), "damaged"},
        {"a changed pixel", flipped, "damaged"},
        {"a byte too many", kept + "x", "damaged"},
    };
    // Each round ends by checking that the file is back to its first bytes, so the next fault does
    // not build on the one before.
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.what);
        writeBytes(fault.bytes);
        EXPECT_EQ(pictures(), drawn);
        EXPECT_NE(engine::Log::LastLine().find(fault.reported), std::string::npos)
            << engine::Log::LastLine();
        EXPECT_EQ(fileBytes(), kept) << "kept again";
    }

    // A copy of the global light, put back right after the drawing so that later tests do not run
    // under the red one.
    const engine::Lighting light = engine::Lighting::Current();
    engine::Lighting::Current().color = {1, 0.2f, 0.2f, 1};
    // The file is intact at this point and differs from what is wanted only in the light it was
    // drawn under, which separates this case from the damaged ones.
    const auto underRedLight = pictures();
    engine::Lighting::Current() = light;
    EXPECT_NE(underRedLight, drawn);
    EXPECT_NE(engine::Log::LastLine().find("drawn from other content"), std::string::npos);
    EXPECT_NE(fileBytes(), kept);

    // The cache folder is a global setting that outlives the test, so it is cleared before the
    // folder it names is removed.
    SetCardIconCacheFolder({});
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace game
