#include <gtest/gtest.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/UiAtlas.h"

namespace {

using namespace engine;

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::Reset();
        Canvas& canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
        canvas.UpdateLayout(1080, 1920);
        GameObject* go = GameObject::Create("Holder", &canvas.transform());
        holder_ = &go->AddComponent<RectTransform>();
        holder_->Place({0, 0}, {0, 0}, {100, 100}, {600, 400});
        for (int i = 0; i < 5; ++i)
            children_.push_back(
                &GameObject::Create("Cell", &go->transform())->AddComponent<RectTransform>());
    }
    void TearDown() override { FrameLoop::Reset(); }
    RectTransform* holder_ = nullptr;
    std::vector<RectTransform*> children_;
};

// Where each helper puts the fourth and fifth child (screen pixels at the reference size).
TEST_F(LayoutTest, RowsColumnsAndGrids) {
    const LayoutSpacing s{{100, 50}, {10, 20}, 5};
    struct Case {
        const char* what;
        void (*apply)(RectTransform&, const LayoutSpacing&);
        glm::vec2 fourth, fifth;  // top-left corners
    };
    const Case cases[] = {
        {"row", &Layout::Row, {100 + 5 + 3 * 110, 300 - 25}, {100 + 5 + 4 * 110, 300 - 25}},
        {"column", &Layout::Column, {400 - 50, 100 + 5 + 3 * 70}, {400 - 50, 100 + 5 + 4 * 70}},
        {"grid of 3",
         [](RectTransform& h, const LayoutSpacing& sp) { Layout::Grid(h, 3, sp); },
         {400 - 160, 105 + 70},
         {400 - 160 + 110, 105 + 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.apply(*holder_, s);
        EXPECT_EQ(children_[3]->GetWorldRect().Min(), c.fourth);
        EXPECT_EQ(children_[4]->GetWorldRect().Min(), c.fifth);
        EXPECT_EQ(children_[4]->GetWorldRect().Size(), glm::vec2(100, 50));
    }
    children_[0]->gameObject().SetActive(false);
    Layout::Row(*holder_, s);
    EXPECT_EQ(children_[1]->GetWorldRect().x, 105) << "inactive children take no cell";
}

// Procedural shapes are white, opaque inside and clear outside; rounded rectangles slice.
TEST(SpritesTest, ShapesCoverWhatTheySay) {
    auto alphaAt = [](const Sprite& s, int x, int y) {  // in the sprite's own pixels
        const auto tx = static_cast<std::size_t>(s.rect.x) + static_cast<std::size_t>(x);
        const auto ty = static_cast<std::size_t>(s.rect.y) + static_cast<std::size_t>(y);
        return s.texture
            ->Pixels()[(ty * static_cast<std::size_t>(s.texture->Width()) + tx) * 4 + 3];
    };
    const auto rounded = Sprites::RoundedRect(24);
    EXPECT_TRUE(rounded->HasBorder());
    EXPECT_EQ(alphaAt(*rounded, 0, 0), 0) << "the corner is cut";
    EXPECT_EQ(alphaAt(*rounded, 26, 26), 255);
    EXPECT_EQ(alphaAt(*rounded, 26, 1), 255) << "straight edges reach the border";
    EXPECT_EQ(Sprites::RoundedRect(24), rounded) << "made once";
    for (const auto& s : {Sprites::Circle(), Sprites::Star(), Sprites::Coin(), Sprites::Gem(),
                          Sprites::Heart(), Sprites::Hand()}) {
        SCOPED_TRACE(s->name);
        EXPECT_EQ(alphaAt(*s, 0, 0), 0);
        EXPECT_GT(alphaAt(*s, 64, 64) + alphaAt(*s, 60, 20), 0);
    }
    const auto ring = Sprites::Ring(0.2f);
    EXPECT_EQ(alphaAt(*ring, 64, 64), 0) << "hollow";
    EXPECT_EQ(alphaAt(*ring, 64, 6), 255);
}

// Pictures move into the one UI atlas, each with a border copied from its edges (so filtering at
// an edge reads what it read in the picture's own texture); the atlas grows and what it holds
// stays in place. Pictures that repeat, filter by nearest texel, are a cut of a larger texture,
// are drawn into by a camera or are large keep their own texture.
TEST(SpritesTest, PicturesShareTheUiAtlasWithACopiedBorder) {
    auto atlas = UiAtlas::SharedTexture();
    EXPECT_EQ(Sprites::Circle()->texture, atlas);
    EXPECT_EQ(Sprites::White()->texture, atlas);
    auto pixelAt = [&](int x, int y) {
        const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(atlas->Width()) +
                        static_cast<std::size_t>(x)) *
                       4;
        return std::vector<std::uint8_t>(atlas->Pixels().begin() + static_cast<long>(i),
                                         atlas->Pixels().begin() + static_cast<long>(i) + 4);
    };
    auto picture = std::make_shared<Texture>(3, 2);  // rows: red green blue / white black grey
    const std::uint8_t rgba[6][4] = {{255, 0, 0, 255},     {0, 255, 0, 255}, {0, 0, 255, 255},
                                     {255, 255, 255, 255}, {0, 0, 0, 255},   {9, 9, 9, 128}};
    for (int i = 0; i < 6; ++i)
        picture->SetPixel(i % 3, i / 3, rgba[i][0], rgba[i][1], rgba[i][2], rgba[i][3]);
    auto sprite = Sprite::FromTexture(picture);
    UiAtlas::Pack(*sprite);
    ASSERT_EQ(sprite->texture, atlas);
    EXPECT_EQ(sprite->Size(), glm::vec2(3, 2));
    const int x = static_cast<int>(sprite->rect.x), y = static_cast<int>(sprite->rect.y);
    auto expect = [&](int i) { return std::vector<std::uint8_t>(rgba[i], rgba[i] + 4); };
    EXPECT_EQ(pixelAt(x, y), expect(0));
    EXPECT_EQ(pixelAt(x + 2, y + 1), expect(5));
    EXPECT_EQ(pixelAt(x - 1, y - 1), expect(0)) << "the corner copied outwards";
    EXPECT_EQ(pixelAt(x + 1, y - 1), expect(1)) << "the top row copied upwards";
    EXPECT_EQ(pixelAt(x + 3, y + 2), expect(5)) << "the bottom-right corner";
    EXPECT_EQ(pixelAt(x - 1, y + 1), expect(3)) << "the left column copied leftwards";

    // Enough large pictures to make the atlas grow: the first stays where it was.
    const int height = atlas->Height();
    std::vector<std::uint8_t> big(static_cast<std::size_t>(900) * 300 * 4, 7);
    for (int i = 0; i < 4; ++i) UiAtlas::Place(900, 300, big.data());
    EXPECT_GT(atlas->Height(), height);
    EXPECT_EQ(pixelAt(x + 2, y + 1), expect(5));

    // Room given back goes to the next picture of its size, and only to that.
    const glm::ivec2 at = UiAtlas::Place(900, 300, big.data());
    UiAtlas::Release(at, 900, 300);
    EXPECT_NE(UiAtlas::Place(899, 300, big.data()), at) << "another size does not take it";
    EXPECT_EQ(UiAtlas::Place(900, 300, big.data()), at);
    UiAtlas::Release(at, 900, 300);
    const int before = atlas->Height();
    for (int i = 0; i < 20; ++i) UiAtlas::Release(UiAtlas::Place(900, 300, big.data()), 900, 300);
    EXPECT_EQ(atlas->Height(), before) << "placed and released over and over, it takes one room";

    // A packed picture's room goes back when its last sprite goes, so pictures made again and
    // again (every scene load makes its screens' pictures anew) take one room.
    auto packed = Sprite::FromTexture(std::make_shared<Texture>(200, 100));
    UiAtlas::Pack(*packed);
    const glm::vec4 room = packed->rect;
    const int rows = atlas->Height();
    for (int i = 0; i < 40; ++i) {
        packed = Sprite::FromTexture(std::make_shared<Texture>(200, 100));
        UiAtlas::Pack(*packed);
    }
    EXPECT_EQ(packed->rect, room);
    EXPECT_EQ(atlas->Height(), rows) << "made and dropped over and over, it takes one room";
    const Sprite copy = *packed;  // a copy still shows the picture: its room stays taken
    packed.reset();
    auto next = Sprite::FromTexture(std::make_shared<Texture>(200, 100));
    UiAtlas::Pack(*next);
    EXPECT_NE(next->rect, copy.rect);

    auto repeating = std::make_shared<Texture>(4, 4);
    repeating->repeat = true;
    auto nearest = std::make_shared<Texture>(4, 4);
    nearest->filter = TextureFilter::Nearest;
    auto cut = Sprite::FromTexture(std::make_shared<Texture>(8, 8));
    cut->rect = {2, 2, 4, 4};
    const std::shared_ptr<Sprite> kept[] = {
        Sprite::FromTexture(repeating), Sprite::FromTexture(nearest), cut,
        Sprite::FromTexture(std::make_shared<RenderTexture>(4, 4)),
        Sprite::FromTexture(std::make_shared<Texture>(360, 216))};
    for (const auto& s : kept) {
        const std::shared_ptr<Texture> own = s->texture;
        UiAtlas::Pack(*s);
        EXPECT_EQ(s->texture, own);
    }
}

TEST(SpritesTest, MissingImageFileIsOneClearError) {
    try {
        Sprites::Load("/nonexistent/icon.png");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/icon.png"), std::string::npos);
    }
}

}  // namespace
