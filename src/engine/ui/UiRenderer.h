#pragma once
// Internal: turns the canvases into the renderer's UI draw lists each frame, and walks them for
// the EventSystem's raycasts. No promises beyond the ui module.
#include <functional>

#include <glm/mat4x4.hpp>

namespace engine {

class Canvas;
class Graphic;

namespace detail {

class UiRenderer {
public:
    // Hooks the UI into the renderer; idempotent (the first canvas calls it).
    static void Install();
    // Every graphic of the canvas in draw order with its combined canvas-group state.
    struct Visit {
        Graphic& graphic;
        float alpha;
        bool blocksRaycasts;
    };
    static void ForEachGraphic(const Canvas& canvas, const std::function<void(const Visit&)>& f);
};

// Starts feeding the pointer to the EventSystem each frame; idempotent.
void InstallEventSystem();

}  // namespace detail
}  // namespace engine
