/*
 * Arranges the child elements of a holder in cells of one fixed size. Each arrangement gives
 * ForEachChild a function that turns a running index into a cell position for Place, which
 * overwrites the child's anchors, pivot, position and size.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
template <class F>
void ForEachChild(RectTransform& holder, F&& f) {
    int index = 0;
    for (Transform* child : holder.transform().Children()) {
        auto* rt = child->gameObject().GetComponent<RectTransform>();
        // Skipped children take no index, so an inactive one leaves no gap.
        if (!rt || !child->gameObject().ActiveSelf()) continue;
        f(*rt, index++);
    }
}
}  // namespace

void Layout::Row(RectTransform& holder, const LayoutSpacing& s) {
    ForEachChild(holder, [&](RectTransform& rt, int i) {
        const float x = s.padding + static_cast<float>(i) * (s.cellSize.x + s.spacing.x);
        rt.Place({0, 0.5f}, {0, 0.5f}, {x, 0}, s.cellSize);
    });
}

void Layout::Column(RectTransform& holder, const LayoutSpacing& s) {
    ForEachChild(holder, [&](RectTransform& rt, int i) {
        const float y = s.padding + static_cast<float>(i) * (s.cellSize.y + s.spacing.y);
        rt.Place({0.5f, 0}, {0.5f, 0}, {0, y}, s.cellSize);
    });
}

void Layout::Grid(RectTransform& holder, int columns, const LayoutSpacing& s) {
    columns = std::max(columns, 1);
    const float width =
        static_cast<float>(columns) * s.cellSize.x + static_cast<float>(columns - 1) * s.spacing.x;
    ForEachChild(holder, [&](RectTransform& rt, int i) {
        const int col = i % columns, row = i / columns;
        // Measured from the holder's top centre to the cell's left edge: 3 columns of 100 with
        // spacing 10 are 320 wide, giving x = -160, -50 and 60.
        const float x = -width * 0.5f + static_cast<float>(col) * (s.cellSize.x + s.spacing.x);
        const float y = s.padding + static_cast<float>(row) * (s.cellSize.y + s.spacing.y);
        rt.Place({0.5f, 0}, {0, 0}, {x, y}, s.cellSize);
    });
}

}  // namespace engine
