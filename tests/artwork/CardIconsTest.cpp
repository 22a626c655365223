#include <gtest/gtest.h>

#include <cstdint>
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
#include "engine/ui/Sprite.h"
#include "scene/GameScene.h"
#include "units/Unit.h"

namespace game {
namespace {

class CardIconsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::Reset();
        engine::Log::SetQuiet(true);
    }
    void TearDown() override { engine::FrameLoop::Reset(); }
};

struct Coverage {
    int figure = 0;       // fully opaque: the fighter itself
    int playerBlue = 0;   // opaque and clearly blue: the tunic
    int figureOnRim = 0;  // opaque pixels on the picture's outermost rows and columns
};

Coverage Measure(const engine::Texture& texture) {
    Coverage c;
    const std::vector<std::uint8_t>& p = texture.Pixels();
    const int w = texture.Width(), h = texture.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* px = p.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            if (px[3] != 255) continue;
            ++c.figure;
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
    std::vector<std::shared_ptr<engine::Sprite>> emblems;
    for (const auto& card : content->cards) emblems.push_back(card->icon);
    engine::Screen::SetSize(540, 960);

    UseUnitPortraitsAsCardIcons(*content);

    EXPECT_EQ(engine::Screen::Width(), 540);
    EXPECT_EQ(engine::Screen::Height(), 960);
    const int area = kCardIconSize * kCardIconSize;
    for (std::size_t i = 0; i < content->cards.size(); ++i) {
        const UnitSO& card = *content->cards[i];
        SCOPED_TRACE(card.id);
        ASSERT_TRUE(card.icon && card.icon->texture);
        EXPECT_NE(card.icon, emblems[i]);
        const engine::Texture& picture = *card.icon->texture;
        ASSERT_EQ(picture.Width(), kCardIconSize);
        ASSERT_EQ(picture.Height(), kCardIconSize);
        const Coverage c = Measure(picture);
        EXPECT_GT(c.figure, area / 20);
        EXPECT_LT(c.figure, area / 2);
        EXPECT_GT(c.playerBlue, c.figure / 3);
        EXPECT_EQ(c.figureOnRim, 0);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(picture.Pixels(), content->cards[j]->icon->texture->Pixels())
                << "same picture as " << content->cards[j]->id;
    }

    engine::FrameLoop::StepFixed(1);
    EXPECT_EQ(engine::SceneManager::ActiveScene().FindObjectOfType<Unit>(true), nullptr);
}

}  // namespace
}  // namespace game
