#pragma once
// Button: clickable UI element on the same object as its target Image. Clicks count only when
// the press and the release both land on the button and it is interactable (its own flag and
// every CanvasGroup above). While pressed the target graphic is tinted by pressedColor.
#include "engine/core/Event.h"
#include "engine/render/Color.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Graphic;

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    bool interactable = true;
    // Tints multiplied onto the target graphic's colour.
    Color normalColor = colors::kWhite;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    Event<Button>& onClick() { return onClick_; }
    // Interactable and every canvas group above allows interaction.
    bool IsInteractable() const;
    // What the target shows now (normal, pressed or disabled tint).
    Color CurrentTint() const;
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;

private:
    Event<Button> onClick_;
    bool pressed_ = false;
};

}  // namespace engine
