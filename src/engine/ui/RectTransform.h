#pragma once
// RectTransform: the rectangle of a UI element, laid out inside its parent's rectangle.
//
// Coordinates follow the screen convention (see Camera.h): x right, y DOWN. Anchor (0, 0) is
// the parent's top-left corner, (1, 1) its bottom-right; pivot (0, 0) is the element's own
// top-left corner. A positive anchoredPosition.y moves the element down.
//
//   size            = (anchorMax - anchorMin) * parentSize + sizeDelta
//   pivot position  = lerp(anchorMin, anchorMax, pivot) in the parent's rect + anchoredPosition
//
// The element's object Transform carries the pivot position as its local position, so moving
// the Transform (SetPosition) moves the element, and anchoredPosition follows. In a screen-space
// canvas, world units are screen pixels.
#include <array>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Size() const { return {width, height}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    bool Overlaps(const Rect& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    glm::vec2 anchoredPosition() const;
    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    // Anchors both at `anchor`, pivot `pivot`, placed at `position` with size `size`.
    void Place(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size);
    // Anchors (0,0)-(1,1), zero size delta: fills the parent, inset by `inset` on every side.
    void Stretch(float inset = 0);

    // The element's rectangle in its own local space (relative to the pivot).
    Rect rect() const;
    // Corners in world space: [0] = local minimum (top-left on screen), [1] = top-right,
    // [2] = local maximum (bottom-right), [3] = bottom-left.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // Axis-aligned rectangle of the world corners (x, y only): position = corner 0, size =
    // corner 2 - corner 0. In a screen-space canvas this is the element's screen rectangle.
    Rect GetWorldRect() const;
    // The world point at a normalised position of the rectangle ((0,0) top-left, (1,1)
    // bottom-right).
    glm::vec3 NormalizedToWorld(glm::vec2 normalized) const;

    // Recomputes the local position from the parent's current rectangle, then does the same for
    // every child element. Setters call it; the canvas calls it each frame for size changes.
    void Refresh();

    // The parent element, or nullptr at a root (the canvas).
    RectTransform* ParentRect() const;

    void Awake() override;

private:
    friend class Canvas;
    glm::vec2 ParentSize() const;
    glm::vec2 ReferencePoint() const;  // pivot position before anchoredPosition, parent local
    void Apply();
    void SyncFromTransform() const;
    void RefreshChildren();

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100};
    mutable glm::vec2 anchoredPosition_{0};
    mutable glm::vec3 lastLocal_{0};  // local position last written, to notice outside moves
    // Size of the root rect (a canvas sets it; other roots use sizeDelta).
    glm::vec2 rootSize_{-1};
};

// Whether a screen point lies in the element's rectangle. `camera` is for world-space canvases
// and may be nullptr for screen-space ones.
class Camera;
bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint,
                                  const Camera* camera = nullptr);

}  // namespace engine
