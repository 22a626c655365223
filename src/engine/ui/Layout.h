#pragma once
// Layout helpers: place the child elements of a holder in a row, a column or a grid, in sibling
// order. They set anchors and positions once (call again after adding children); there is no
// per-frame layout pass.
#include <glm/vec2.hpp>

namespace engine {

class RectTransform;

struct LayoutSpacing {
    glm::vec2 cellSize{100, 100};
    glm::vec2 spacing{0, 0};
    float padding = 0;  // inset from the holder's top-left corner
};

class Layout {
public:
    // Children side by side from the left, vertically centred.
    static void Row(RectTransform& holder, const LayoutSpacing& s);
    // Children stacked from the top, horizontally centred.
    static void Column(RectTransform& holder, const LayoutSpacing& s);
    // Children filling rows of `columns` cells, left to right, top to bottom; the grid is
    // centred horizontally in the holder.
    static void Grid(RectTransform& holder, int columns, const LayoutSpacing& s);
};

}  // namespace engine
