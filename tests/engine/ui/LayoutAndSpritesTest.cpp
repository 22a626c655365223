#include <gtest/gtest.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"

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
    auto alphaAt = [](const Sprite& s, int x, int y) {
        return s.texture->Pixels()[(static_cast<std::size_t>(y) * s.texture->Width() + x) * 4 + 3];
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

TEST(SpritesTest, MissingImageFileIsOneClearError) {
    try {
        Sprites::Load("/nonexistent/icon.png");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/icon.png"), std::string::npos);
    }
}

}  // namespace
