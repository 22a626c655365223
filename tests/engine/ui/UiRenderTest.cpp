// UI drawn offscreen and read back.
#include <gtest/gtest.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GlTestContext.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

namespace {

using namespace engine;

constexpr int kW = 540, kH = 960;  // half the reference: one UI unit is half a pixel

class UiRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        FrameLoop::Reset();
        Font::SetDirectory(BANNERFALL_SOURCE_DIR "/content/fonts");
        canvas_ = &GameObject::Create("Canvas")->AddComponent<Canvas>();
        canvas_->matchWidthOrHeight = 0;
    }
    void TearDown() override { FrameLoop::Reset(); }

    template <class T>
    T& Element(const char* name, glm::vec2 center, glm::vec2 size) {
        GameObject* go = GameObject::Create(name, &canvas_->transform());
        go->AddComponent<RectTransform>().Place({0, 0}, {0.5f, 0.5f}, center, size);
        return go->AddComponent<T>();
    }
    void Render() {
        Graphics::RenderOffscreen(kW, kH);
        pixels_ = Graphics::ReadPixels(w_, h_);
    }
    // Colour at a point given in UI units.
    glm::vec3 At(glm::vec2 ui) const {
        const int x = static_cast<int>(ui.x * 0.5f), y = static_cast<int>(ui.y * 0.5f);
        const std::size_t i = (static_cast<std::size_t>(y) * w_ + x) * 4;
        return glm::vec3(pixels_[i], pixels_[i + 1], pixels_[i + 2]) / 255.0f;
    }
    // Bright points in a box given in UI units, sampled every other unit.
    int InkIn(float x0, float x1, float y0, float y1) const {
        int ink = 0;
        for (float y = y0; y < y1; y += 2)
            for (float x = x0; x < x1; x += 2) ink += At({x, y}).r > 0.5f;
        return ink;
    }
    Canvas* canvas_ = nullptr;
    std::vector<std::uint8_t> pixels_;
    int w_ = 0, h_ = 0;
};

// Horizontal and radial fills show exactly the filled part; a grey material drains colour, in
// the same draw call as the coloured pictures.
TEST_F(UiRenderTest, FillsAndGreyscale) {
    Image& bar = Element<Image>("Bar", {540, 300}, {800, 100});
    bar.SetColor({1, 0, 0, 1});
    bar.type = Image::Type::Filled;
    bar.SetFillAmount(0.5f);
    Image& dial = Element<Image>("Dial", {540, 800}, {400, 400});
    dial.SetColor({0, 1, 0, 1});
    dial.type = Image::Type::Filled;
    dial.fillMethod = Image::FillMethod::Radial360;
    dial.SetFillAmount(0.25f);  // the top-right quarter, clockwise from the top
    // A picture without a sprite is a plain colour: keeping an aspect leaves it whole.
    Image& plain = Element<Image>("Plain", {540, 1700}, {1000, 100});
    plain.SetColor({1, 1, 0, 1});
    plain.preserveAspect = true;
    Image& grey = Element<Image>("Grey", {540, 1400}, {200, 200});
    grey.SetColor({0, 0, 1, 1});
    grey.SetMaterial(std::make_shared<Material>(Shader::Get(ShaderKind::UIGreyscale)));
    Render();

    EXPECT_GT(At({200, 300}).r, 0.9f) << "left of the bar, filled";
    EXPECT_GT(At({530, 300}).r, 0.9f);
    EXPECT_LT(At({560, 300}).r, 0.1f) << "right half empty";
    EXPECT_GT(At({640, 700}).g, 0.9f) << "top right of the dial";
    EXPECT_LT(At({440, 700}).g, 0.1f) << "top left";
    EXPECT_LT(At({640, 900}).g, 0.1f) << "bottom right";
    const glm::vec3 g = At({540, 1400});
    EXPECT_NEAR(g.r, g.b, 0.02f);
    EXPECT_NEAR(g.b, 0.114f, 0.02f);
    EXPECT_GT(At({60, 1700}).g, 0.9f) << "a plain colour fills its whole width";
    EXPECT_GT(At({1020, 1700}).r, 0.9f);
    EXPECT_EQ(Graphics::LastFrameStats().drawCalls, 1) << "grey and coloured pictures share a call";
}

// Text draws glyph pixels inside its rectangle, aligned as asked, and wraps to its width.
TEST_F(UiRenderTest, TextDrawsAlignedAndWraps) {
    Text& label = Element<Text>("Label", {540, 400}, {1000, 200});
    label.SetText("Level 12");
    label.fontSize = 120;
    label.alignment = Text::HAlign::Left;
    label.SetColor({1, 1, 1, 1});
    Render();
    EXPECT_GT(InkIn(40, 300, 300, 500), 50) << "left aligned text starts at the left edge";
    EXPECT_EQ(InkIn(800, 1040, 300, 500), 0);
    EXPECT_EQ(InkIn(40, 1040, 520, 700), 0) << "nothing below the rectangle";
    const glm::vec2 preferred = label.PreferredSize();
    EXPECT_GT(preferred.x, 300);
    EXPECT_LT(preferred.x, 800);
    EXPECT_NEAR(preferred.y, 120, 1) << "one line of the font size";

    const Font* font = Font::Get(false);
    ASSERT_NE(font, nullptr);
    std::vector<Font::Line> lines;
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Drag units!", 0, {"Drag units!"}},
        {"Drag units!", 150, {"Drag", "units!"}},
        {"one\ntwo three", 0, {"one", "two three"}},
        {"Merge", 10, {"M", "e", "r", "g", "e"}},
    };
    for (const Case& c : cases) {
        font->BreakLines(c.text, 36, c.width, lines);
        std::vector<std::string> got;
        for (const auto& l : lines) got.emplace_back(c.text + l.begin, c.text + l.end);
        EXPECT_EQ(got, c.lines) << c.text << " at " << c.width;
    }
}

// A label that shrinks to fit stays on one line inside its rectangle however many digits it
// has; short ones keep their size. The same label without it runs past the rectangle.
TEST_F(UiRenderTest, ShrinkToFitKeepsALabelInsideItsRectangle) {
    auto label = [&](const char* name, float y, const char* text, bool shrink) -> Text& {
        Text& t = Element<Text>(name, {300, y}, {200, 100});
        t.SetText(text);
        t.fontSize = 80;
        t.alignment = Text::HAlign::Left;
        t.wrap = false;
        t.shrinkToFit = shrink;
        t.SetColor({1, 1, 1, 1});
        return t;
    };
    const Text& fitted = label("Fitted", 300, "9928900", true);
    const Text& shortOne = label("Short", 600, "99", true);
    const Text& plain = label("Plain", 900, "9928900", false);
    Render();
    EXPECT_GT(InkIn(200, 400, 250, 350), 50);
    EXPECT_EQ(InkIn(404, 700, 200, 400), 0) << "nothing right of the shrunk label's rectangle";
    EXPECT_LE(fitted.PreferredSize().x, 200.5f);
    EXPECT_LT(fitted.PreferredSize().y, 80) << "one line, smaller than the font size";
    EXPECT_NEAR(shortOne.PreferredSize().y, 80, 1) << "a label that fits keeps its size";
    EXPECT_GT(InkIn(404, 700, 850, 950), 20) << "without shrinking it runs past";
    EXPECT_GT(plain.PreferredSize().x, 300);
}

// A world-space bar sits where the 3D camera sees its object, upright, and many bars of one
// sprite draw together.
TEST_F(UiRenderTest, WorldSpaceCanvasesDrawInTheScene) {
    GameObject* camObject = GameObject::Create("Camera");
    camObject->transform().SetPosition({0, 0, -10});
    Camera& cam = camObject->AddComponent<Camera>();
    cam.backgroundColor = {0, 0, 0, 1};
    for (int i = 0; i < 20; ++i) {
        GameObject* barObject = GameObject::Create("HealthBar");
        barObject->transform().SetPosition(
            {-2.0f + static_cast<float>(i % 5), i < 5 ? 1.0f : -3.0f - i, 0});
        barObject->transform().SetLocalScale(glm::vec3(0.01f));
        Canvas& c = barObject->AddComponent<Canvas>();
        c.SetRenderMode(Canvas::RenderMode::WorldSpace);
        c.rectTransform().SetSizeDelta({100, 20});
        GameObject* fill = GameObject::Create("Fill", &barObject->transform());
        fill->AddComponent<RectTransform>().Stretch();
        Image& image = fill->AddComponent<Image>();
        image.SetSprite(Sprites::White());
        image.SetColor({0, 1, 0, 1});
        image.type = Image::Type::Filled;
        image.SetFillAmount(0.5f);  // the left half
    }
    Graphics::RenderOffscreen(kW, kH);
    pixels_ = Graphics::ReadPixels(w_, h_);
    EXPECT_LE(Graphics::LastFrameStats().drawCalls, 1);
    const glm::vec3 left = cam.WorldToScreenPoint({-2.0f - 0.25f, 1, 0});
    const glm::vec3 right = cam.WorldToScreenPoint({-2.0f + 0.25f, 1, 0});
    EXPECT_GT(At(glm::vec2(left) * 2.0f).g, 0.9f);
    EXPECT_LT(At(glm::vec2(right) * 2.0f).g, 0.1f);
}

// The UI tweens move the values through the generic tweens, on the frame clock.
TEST_F(UiRenderTest, UiTweensReachTheirEnds) {
    Image& image = Element<Image>("Image", {100, 100}, {50, 50});
    RectTransform& rt = image.rectTransform();
    rt.SetPivot({0, 0.5f});
    UiTweens::PivotX(rt, 1, 0.2f);
    UiTweens::Fill(image, 0.25f, 0.5f);
    UiTweens::Fade(image, 0, 0.5f);
    UiTweens::Size(rt, {80, 10}, 0.5f);
    FrameLoop::StepFixed(6);  // 0.1 s
    EXPECT_GT(rt.pivot().x, 0.2f);
    EXPECT_LT(rt.pivot().x, 0.8f);
    FrameLoop::StepFixed(30);
    EXPECT_FLOAT_EQ(rt.pivot().x, 1);
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(image.alpha(), 0);
    EXPECT_EQ(rt.sizeDelta(), glm::vec2(80, 10));
}

}  // namespace
