#pragma once
// Canvas: the root of a UI tree.
//
// Screen space: the canvas covers the screen; UI units are reference pixels of a 1080x1920
// portrait screen, scaled uniformly by scaleFactor so the reference width (matchWidthOrHeight 0)
// or height (1), or a blend, fits the real screen. World units of its elements are screen
// pixels, y down.
//
// World space: the canvas's object is placed in the 3D world (health bars, group overlays); its
// rectangle is sizeDelta in UI units and the object's scale turns those into world units; it is
// drawn in the 3D pass with depth testing. Its local y runs down the canvas, i.e. against world
// up, so a canvas with identity rotation reads upright to a camera looking along +z.
//
// Draw order: canvases by sortingOrder; within a canvas, depth-first in sibling order (later
// siblings on top). A canvas inside another one is laid out as an element of it (taking its
// render mode and scale) but draws and takes the pointer by its own sortingOrder.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

class RectTransform;

class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpace, WorldSpace };

    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);
    glm::vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    // Screen space: scale so the whole reference rectangle fits the screen (the canvas grows in
    // the screen's longer direction) instead of blending by matchWidthOrHeight. Screens laid out
    // in the reference rectangle then stay whole on any window shape.
    bool expand = false;

    // Screen pixels per UI unit (screen space); 1 in world space.
    float scaleFactor() const;
    RectTransform& rectTransform() const;

    // Recomputes the canvas size and scale for a screen of the given pixel size and lays out
    // every element below. The renderer and the EventSystem call it each frame.
    void UpdateLayout(int screenWidth, int screenHeight);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Enabled canvases in sortingOrder (stable by enable order).
    static const std::vector<Canvas*>& All();
    // The screen-space ones of All(), in the same order.
    static const std::vector<Canvas*>& ScreenSpaceAll();

private:
    const Canvas* ParentCanvas() const;
    RenderMode renderMode_ = RenderMode::ScreenSpace;
    int sortingOrder_ = 0;
    bool listed_ = false;  // in All(): enabled
    mutable RectTransform* rect_ = nullptr;
    float scale_ = 1;
};

}  // namespace engine
