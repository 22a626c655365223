#include <gtest/gtest.h>

#include "engine/EngineTest.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace engine;

class RectTransformTest : public engine::EngineTest {
protected:
    Canvas& MakeCanvas(float match) {
        GameObject* go = GameObject::Create("Canvas");
        Canvas& c = go->AddComponent<Canvas>();
        c.matchWidthOrHeight = match;
        return c;
    }
    RectTransform& MakeElement(Transform& parent) {
        GameObject* go = GameObject::Create("Element", &parent);
        return go->AddComponent<RectTransform>();
    }
};

void ExpectRect(const Rect& r, Rect expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(r.x, expected.x, 1e-3f);
    EXPECT_NEAR(r.y, expected.y, 1e-3f);
    EXPECT_NEAR(r.width, expected.width, 1e-3f);
    EXPECT_NEAR(r.height, expected.height, 1e-3f);
}

// Anchors, pivots and size deltas in reference units land on the expected screen rectangles at
// the reference size and at half of it (scale 0.5), and on a wide window matched on height.
TEST_F(RectTransformTest, AnchoredRectanglesAtTwoWindowSizes) {
    struct Screen {
        int w, h;
        float match, scale;
    };
    const Screen screens[] = {{1080, 1920, 0, 1}, {540, 960, 0, 0.5f}, {1280, 720, 1, 0.375f}};
    for (const Screen& s : screens) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        FrameLoop::Reset();
        Canvas& canvas = MakeCanvas(s.match);
        RectTransform& panel = MakeElement(canvas.transform());
        panel.Stretch(40);  // fills the canvas, 40 units in from each edge
        RectTransform& corner = MakeElement(panel.transform());
        corner.Place({0, 0}, {0, 0}, {10, 20}, {200, 100});  // top-left of the panel
        RectTransform& bottomRight = MakeElement(panel.transform());
        bottomRight.Place({1, 1}, {1, 1}, {-10, -10}, {100, 50});
        RectTransform& bar = MakeElement(panel.transform());  // full width strip, 80 high
        bar.SetAnchors({0, 0.5f}, {1, 0.5f});
        bar.SetSizeDelta({0, 80});
        canvas.UpdateLayout(s.w, s.h);

        EXPECT_NEAR(canvas.scaleFactor(), s.scale, 1e-5f);
        const glm::vec2 canvasSize = glm::vec2(s.w, s.h) / s.scale;
        const float k = s.scale;
        const glm::vec2 panelSize = canvasSize - 80.0f;
        ExpectRect(panel.GetWorldRect(), {40 * k, 40 * k, panelSize.x * k, panelSize.y * k},
                   "panel");
        ExpectRect(corner.GetWorldRect(), {50 * k, 60 * k, 200 * k, 100 * k}, "corner");
        ExpectRect(bottomRight.GetWorldRect(),
                   {(40 + panelSize.x - 110) * k, (40 + panelSize.y - 60) * k, 100 * k, 50 * k},
                   "bottom right");
        ExpectRect(bar.GetWorldRect(),
                   {40 * k, (40 + panelSize.y / 2 - 40) * k, panelSize.x * k, 80 * k}, "bar");
        EXPECT_TRUE(RectangleContainsScreenPoint(corner, {51 * k, 61 * k}));
        EXPECT_FALSE(RectangleContainsScreenPoint(corner, {49 * k, 61 * k}));
        const glm::vec3 mid = bar.NormalizedToWorld({0.25f, 0.5f});
        EXPECT_NEAR(mid.x, (40 + panelSize.x / 4) * k, 1e-3f);
    }
}

// Moving the object's transform moves the element: anchoredPosition follows, and survives a
// change of the parent's size.
TEST_F(RectTransformTest, AnchoredPositionFollowsTransformMoves) {
    Canvas& canvas = MakeCanvas(0);
    canvas.UpdateLayout(1080, 1920);
    RectTransform& icon = MakeElement(canvas.transform());
    icon.Place({0.5f, 1}, {0.5f, 0.5f}, {0, -100}, {50, 50});
    EXPECT_NEAR(icon.transform().Position().y, 1820, 1e-3f);
    icon.transform().SetPosition({600, 1000, 0});
    EXPECT_NEAR(icon.anchoredPosition().x, 60, 1e-3f);
    EXPECT_NEAR(icon.anchoredPosition().y, 1000 - 1920, 1e-3f);
    canvas.UpdateLayout(540, 960);
    EXPECT_NEAR(icon.anchoredPosition().x, 60, 1e-3f);
    EXPECT_NEAR(icon.transform().Position().x, 270 + 30, 1e-3f);

    // The play button's slide: pivot x 0 puts the element's left edge at its anchor, 1 its
    // right edge.
    icon.SetPivot({0, 0.5f});
    const float left = icon.GetWorldRect().x;
    icon.SetPivot({1, 0.5f});
    EXPECT_NEAR(icon.GetWorldRect().x, left - 25, 1e-3f);
}

// A canvas inside a canvas stays where its anchors put it and shares the outer scale.
TEST_F(RectTransformTest, NestedCanvasIsLaidOutAsAnElement) {
    Canvas& outer = MakeCanvas(0);
    GameObject* popup = GameObject::Create("Popup", &outer.transform());
    popup->AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    Canvas& inner = popup->AddComponent<Canvas>();
    inner.SetSortingOrder(5);
    for (Canvas* c : Canvas::All()) c->UpdateLayout(540, 960);
    ExpectRect(inner.rectTransform().GetWorldRect(), {270 - 100, 480 - 50, 200, 100}, "popup");
    EXPECT_FLOAT_EQ(inner.scaleFactor(), 0.5f);
}

}  // namespace

namespace {

using namespace engine;

// An expanding canvas keeps the whole reference rectangle on screen whatever the window's shape:
// it scales by the tighter side and grows along the other.
TEST_F(RectTransformTest, ExpandingCanvasFitsTheReferenceInAnyWindow) {
    struct Case {
        int width, height;
        float scale;
        glm::vec2 size;  // the canvas in UI units
    };
    for (const Case c :
         {Case{540, 960, 0.5f, {1080, 1920}}, Case{720, 1560, 2.0f / 3, {1080, 2340}},
          Case{768, 1024, 1024.0f / 1920, {1440, 1920}}}) {
        Canvas& canvas = MakeCanvas(0.5f);
        canvas.expand = true;
        canvas.UpdateLayout(c.width, c.height);
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f) << c.width << "x" << c.height;
        const Rect r = canvas.rectTransform().rect();
        EXPECT_NEAR(r.width, c.size.x, 0.05f);
        EXPECT_NEAR(r.height, c.size.y, 0.05f);
    }
}

}  // namespace
