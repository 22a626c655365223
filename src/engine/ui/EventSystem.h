#pragma once
// EventSystem: turns the primary pointer into UI events.
//
// Each frame (after Start, before Update) the pointer position is raycast against the raycast
// targets of every enabled screen-space canvas (world-space ones only show things and let the
// pointer through): higher canvas sortingOrder first, then within a canvas the
// element drawn last (top-most) first. Elements under a CanvasGroup with blocksRaycasts false are
// skipped. A handler is the first component implementing the interface on the hit object or its
// ancestors (events bubble up).
//
//   pointer pressed   -> IPointerDownHandler on the hit; that object becomes pointerPress
//   pointer moved by more than DragThreshold() pixels while held
//                     -> IBeginDragHandler (object found from the press hit), then IDragHandler
//                        every frame the pointer moves
//   pointer released  -> IPointerUpHandler on pointerPress; IPointerClickHandler when the
//                        release is over the same handler and no drag happened;
//                        IEndDragHandler on the dragged object
//
// Handlers of objects destroyed mid-gesture are simply not called again.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

struct PointerEventData {
    glm::vec2 position{0};       // screen pixels, top-left origin, y down
    glm::vec2 delta{0};          // movement since the last event of this gesture
    glm::vec2 pressPosition{0};  // where the pointer went down
    // The UI object that was under the pointer when the gesture began (the raycast hit).
    Ref<GameObject> pointerPressRaycast;
    // The UI object under the pointer now.
    Ref<GameObject> pointerCurrentRaycast;
    // The object whose handler received the pointer down / the drag.
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerDrag;
    bool dragging = false;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

class EventSystem {
public:
    // Pixels the pointer must move while held before a drag begins.
    static float DragThreshold() { return dragThreshold_; }
    static void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }
    // Whether pointer input reaches the UI at all (tutorial overlays may switch it off).
    static bool Enabled() { return enabled_; }
    static void SetEnabled(bool enabled) { enabled_ = enabled; }

    // Every raycast target under the screen point, top-most first.
    static void RaycastAll(glm::vec2 screenPoint, std::vector<GameObject*>& hits);
    // The top-most, or nullptr.
    static GameObject* Raycast(glm::vec2 screenPoint);
    // Whether the pointer is over any raycast target.
    static bool IsPointerOverUI();
    // The gesture in progress (or the last one).
    static const PointerEventData& CurrentPointer();

    // Feeds one frame of pointer state; the frame loop calls it with engine::Input's primary
    // pointer. Tests may call it directly.
    static void Process(bool pressedThisFrame, bool held, bool releasedThisFrame,
                        glm::vec2 position);

private:
    static inline float dragThreshold_ = 10;
    static inline bool enabled_ = true;
};

}  // namespace engine
