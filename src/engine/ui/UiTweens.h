#pragma once
// Tweens of UI values, built on the generic getter/setter tweens. Each tween belongs to the
// component it changes: it dies with it, and Tweens::Kill(&component) stops it.
#include <glm/vec2.hpp>

#include "engine/render/Color.h"
#include "engine/tween/Tween.h"

namespace engine {

class Graphic;
class Image;
class CanvasGroup;
class RectTransform;

class UiTweens {
public:
    static Tween Color(Graphic& graphic, engine::Color end, float duration);
    static Tween Fade(Graphic& graphic, float endAlpha, float duration);
    static Tween Fill(Image& image, float endAmount, float duration);
    static Tween Fade(CanvasGroup& group, float endAlpha, float duration);
    static Tween AnchorPos(RectTransform& rect, glm::vec2 end, float duration);
    static Tween AnchorPosX(RectTransform& rect, float end, float duration);
    static Tween AnchorPosY(RectTransform& rect, float end, float duration);
    static Tween PivotX(RectTransform& rect, float end, float duration);
    static Tween Size(RectTransform& rect, glm::vec2 end, float duration);
};

}  // namespace engine
