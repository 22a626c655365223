#include "engine/ui/EventSystem.h"

#include <glm/geometric.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRenderer.h"

namespace engine {

namespace {

struct Gesture {
    bool active = false;
    bool eligibleForClick = false;
    PointerEventData data;
    Ref<GameObject> clickTarget;
    glm::vec2 last{0};
};

struct Module {
    Gesture gesture;
    std::vector<GameObject*> hits;
    Subscription frame, reset;
    Module() {
        // After Start of new components, before Update: UI handlers see this frame's pointer.
        // The screen canvases are laid out first, so game code reads the screen places of
        // elements that fit this frame's screen whether or not frames are drawn (headless).
        frame = FrameLoop::AddSystem(FramePhase::Start, [] {
            for (Canvas* canvas : Canvas::ScreenSpaceAll())
                canvas->UpdateLayout(Screen::Width(), Screen::Height());
            EventSystem::Process(Input::GetPointerDown(), Input::GetPointer(),
                                 Input::GetPointerUp(), Input::PointerPosition());
        });
        reset = FrameLoop::OnReset().Subscribe([this] { gesture = {}; });
    }
};
Module& M() {
    static Module* m = new Module();
    return *m;
}

// The object (this or an ancestor) whose enabled component handles I, and that component.
template <class I>
GameObject* FindHandler(GameObject* start, I** handler = nullptr) {
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->Parent()) {
        GameObject& go = t->gameObject();
        for (const auto& c : go.Components()) {
            auto* h = dynamic_cast<I*>(c.get());
            if (h && c->IsActiveAndEnabled()) {
                if (handler) *handler = h;
                return &go;
            }
        }
    }
    return nullptr;
}

// Calls the handler on `target` itself, if it still lives and still handles I.
template <class I, class F>
void Send(const Ref<GameObject>& target, F&& call) {
    GameObject* go = target.Get();
    if (!go || !go->ActiveInHierarchy()) return;
    for (const auto& c : go->Components()) {
        auto* h = dynamic_cast<I*>(c.get());
        if (h && c->IsActiveAndEnabled()) {
            call(*h);
            return;
        }
    }
}

void RaycastCanvas(const Canvas& canvas, glm::vec2 point, std::vector<GameObject*>& hits) {
    // Scratch kept between calls: raycasts run every frame and allocate nothing once warm.
    static std::vector<GameObject*> inOrder;
    inOrder.clear();
    detail::UiRenderer::ForEachGraphic(canvas, [&](const detail::UiRenderer::Visit& v) {
        if (!v.graphic.raycastTarget || !v.blocksRaycasts) return;
        if (RectangleContainsScreenPoint(v.graphic.rectTransform(), point, Camera::Main()))
            inOrder.push_back(&v.graphic.gameObject());
    });
    // Drawn last is on top.
    for (auto it = inOrder.rbegin(); it != inOrder.rend(); ++it)
        if (hits.empty() || hits.back() != *it) hits.push_back(*it);
}

}  // namespace

void detail::InstallEventSystem() {
    M();
}

void EventSystem::RaycastAll(glm::vec2 point, std::vector<GameObject*>& hits) {
    hits.clear();
    const auto& canvases = Canvas::ScreenSpaceAll();
    // Highest sorting order on top. World-space canvases only show things (health bars, group
    // overlays): the pointer passes through them to the world.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        (*it)->UpdateLayout(Screen::Width(), Screen::Height());
        RaycastCanvas(**it, point, hits);
    }
}

GameObject* EventSystem::Raycast(glm::vec2 point) {
    auto& hits = M().hits;
    RaycastAll(point, hits);
    return hits.empty() ? nullptr : hits.front();
}

bool EventSystem::IsPointerOverUI() {
    return Raycast(Input::PointerPosition()) != nullptr;
}

const PointerEventData& EventSystem::CurrentPointer() {
    return M().gesture.data;
}

void EventSystem::Process(bool pressed, bool held, bool released, glm::vec2 position) {
    Gesture& g = M().gesture;
    PointerEventData& d = g.data;

    if (pressed && enabled_ && !g.active) {
        GameObject* hit = Raycast(position);
        d = {};
        d.position = d.pressPosition = position;
        d.pointerPressRaycast = hit;
        d.pointerCurrentRaycast = hit;
        g.active = true;
        g.eligibleForClick = true;
        g.last = position;
        GameObject* down = FindHandler<IPointerDownHandler>(hit);
        g.clickTarget = FindHandler<IPointerClickHandler>(hit);
        d.pointerPress = down ? down : g.clickTarget.Get();
        GameObject* drag = FindHandler<IDragHandler>(hit);
        d.pointerDrag = drag ? drag : FindHandler<IBeginDragHandler>(hit);
        Send<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    }
    if (!g.active) return;

    if (held || released) {
        d.delta = position - g.last;
        d.position = position;
        g.last = position;
        if (!d.dragging && d.pointerDrag &&
            glm::length(position - d.pressPosition) >= dragThreshold_) {
            d.dragging = true;
            g.eligibleForClick = false;
            d.pointerCurrentRaycast = Raycast(position);
            Send<IBeginDragHandler>(d.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        }
        if (d.dragging && d.delta != glm::vec2(0)) {
            d.pointerCurrentRaycast = Raycast(position);
            Send<IDragHandler>(d.pointerDrag, [&](IDragHandler& h) { h.OnDrag(d); });
        }
    }

    if (released || !held) {
        d.pointerCurrentRaycast = Raycast(position);
        Send<IPointerUpHandler>(d.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        if (g.eligibleForClick && g.clickTarget &&
            FindHandler<IPointerClickHandler>(d.pointerCurrentRaycast.Get()) == g.clickTarget.Get())
            Send<IPointerClickHandler>(g.clickTarget,
                                       [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        if (d.dragging)
            Send<IEndDragHandler>(d.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        d.dragging = false;
        g.active = false;
    }
}

}  // namespace engine
