#pragma once
// VirtualHand: the tutorials' animated pointer hand, drawn over every screen. Its gestures are
// routines that a tutorial runs inside its own routine; each ends when its animation has played.
//
//   co_await hand->DragFromTo(from, to, 1.5f);   // 0.5 s press, 1.5 s travel, 0.3 s release
//
// Positions are screen pixels (top-left origin, y down), as the pointer reports them. The hand
// is hidden after it wakes and after every Hide(); Show() shows the hand only: the tap ring
// appears while a press or a release shows it. Gestures do not guard against overlapping: a
// tutorial runs one at a time and, when it stops its routine early, calls Hide() to stop the
// hand's animations.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class VirtualHand : public engine::Component {
public:
    static VirtualHand* instance;

    // Set by the layout: the hand graphic, and the tap ring under its fingertip (a child of the
    // hand, so it travels with it; never moved by code).
    engine::RectTransform* hand = nullptr;
    engine::RectTransform* tap = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void Show();
    // Stops every animation of the hand and the ring where it is and hides both.
    void Hide();
    void Teleport(glm::vec2 position);
    engine::Routine Press();
    engine::Routine Release(float delay);
    engine::Routine DragFromTo(glm::vec2 startPos, glm::vec2 endPos, float time);

    // The hand image is shown.
    bool Shown() const;
    // Screen position of the fingertip.
    glm::vec2 Position() const;

private:
    engine::Image* handImage_ = nullptr;
    engine::Image* tapImage_ = nullptr;
    engine::Tween tween_;  // the move of the last DragFromTo
};

}  // namespace game
