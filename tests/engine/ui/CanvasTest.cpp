/*
 * Checks that the separate list of screen-space canvases stays in step with the full list. One
 * table of steps changes sorting order, render mode or activity, and after each step the list is
 * compared both with a written-out expectation and with a filter over Canvas::All(). Steps build
 * on the state left by earlier ones, so their order matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/EngineTest.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace {

using namespace engine;
using Mode = Canvas::RenderMode;

class CanvasTest : public engine::EngineTest {
protected:
    Canvas& Make(const char* name, int order, Mode mode) {
        Canvas& c = GameObject::Create(name)->AddComponent<Canvas>();
        c.SetSortingOrder(order);
        c.SetRenderMode(mode);
        return c;
    }
};

// The screen-space canvases are listed apart from the others: after every change of order,
// render mode or activity they are still All()'s screen-space canvases in All()'s order.
TEST_F(CanvasTest, ScreenSpaceListFollowsEveryChange) {
    Canvas& a = Make("A", 5, Mode::ScreenSpace);
    Canvas& b = Make("B", 0, Mode::WorldSpace);
    Canvas& c = Make("C", 0, Mode::ScreenSpace);
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<const Canvas*> screen;
    };
    // B and C tie at order 0 and B, made first, leads even though it joined the screen-space list
    // later.
    const Step steps[] = {
        {"as made", [] {}, {&c, &a}},
        {"B to screen space", [&] { b.SetRenderMode(Mode::ScreenSpace); }, {&b, &c, &a}},
        {"A first", [&] { a.SetSortingOrder(-1); }, {&a, &b, &c}},
        {"C to world space", [&] { c.SetRenderMode(Mode::WorldSpace); }, {&a, &b}},
        {"A hidden", [&] { a.gameObject().SetActive(false); }, {&b}},
        {"A shown, enabled last but first in order",
         [&] { a.gameObject().SetActive(true); },
         {&a, &b}},
        {"C back, last in order",
         [&] {
             c.SetSortingOrder(7);
             c.SetRenderMode(Mode::ScreenSpace);
         },
         {&a, &b, &c}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        const std::vector<Canvas*>& screen = Canvas::ScreenSpaceAll();
        EXPECT_EQ(std::vector<const Canvas*>(screen.begin(), screen.end()), s.screen);
        // Rebuilt from the full list each time, so a wrong order shared by both lists is still
        // caught by the written-out one.
        std::vector<const Canvas*> picked;
        for (const Canvas* canvas : Canvas::All())
            if (canvas->renderMode() == Mode::ScreenSpace) picked.push_back(canvas);
        EXPECT_EQ(picked, s.screen);
    }
}

}  // namespace
