/*
 * Builds tweens that each animate one UI value. A getter lambda reads the component's present
 * value, a setter lambda writes the next one, and both go to Tweens::To with the end value, the
 * duration and the component's address as the tween's owner. The lambdas capture by reference, so
 * that last argument must name the same component they capture.
 */
#include "engine/ui/UiTweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The components outlive nothing here: each tween is owned by the component it captures, so
// the tween system kills it before the pointer could dangle.

Tween UiTweens::Color(Graphic& g, engine::Color end, float duration) {
    return Tweens::To([&g] { return g.color(); }, [&g](glm::vec4 c) { g.SetColor(c); }, end,
                      duration, &g);
}

Tween UiTweens::Fade(Graphic& g, float endAlpha, float duration) {
    return Tweens::To([&g] { return g.alpha(); }, [&g](float a) { g.SetAlpha(a); }, endAlpha,
                      duration, &g);
}

Tween UiTweens::Fill(Image& image, float endAmount, float duration) {
    return Tweens::To([&image] { return image.fillAmount(); },
                      [&image](float v) { image.SetFillAmount(v); }, endAmount, duration, &image);
}

Tween UiTweens::Fade(CanvasGroup& group, float endAlpha, float duration) {
    // The group's alpha is a plain field, so this pair reads and assigns it directly where the
    // others go through accessors.
    return Tweens::To([&group] { return group.alpha; }, [&group](float a) { group.alpha = a; },
                      endAlpha, duration, &group);
}

Tween UiTweens::AnchorPos(RectTransform& rt, glm::vec2 end, float duration) {
    return Tweens::To([&rt] { return rt.anchoredPosition(); },
                      [&rt](glm::vec2 p) { rt.SetAnchoredPosition(p); }, end, duration, &rt);
}

Tween UiTweens::AnchorPosX(RectTransform& rt, float end, float duration) {
    return Tweens::To([&rt] { return rt.anchoredPosition().x; },
                      [&rt](float x) {
                          // The setter takes a whole vector, so y is read afresh on each write. If
                          // y changes from 5 to 8 while x is moving, the next write keeps 8; a y
                          // captured at the start would put 5 back.
                          rt.SetAnchoredPosition({x, rt.anchoredPosition().y});
                      },
                      end, duration, &rt);
}

Tween UiTweens::AnchorPosY(RectTransform& rt, float end, float duration) {
    return Tweens::To([&rt] { return rt.anchoredPosition().y; },
                      [&rt](float y) {
                          // Here x is the live half, so this tween and AnchorPosX can run on one
                          // rect together. AnchorPos writes both axes and would overwrite either.
                          rt.SetAnchoredPosition({rt.anchoredPosition().x, y});
                      },
                      end, duration, &rt);
}

Tween UiTweens::PivotX(RectTransform& rt, float end, float duration) {
    return Tweens::To([&rt] { return rt.pivot().x; },
                      [&rt](float x) {
                          rt.SetPivot({x, rt.pivot().y});
                      },
                      end, duration, &rt);
}

Tween UiTweens::Size(RectTransform& rt, glm::vec2 end, float duration) {
    return Tweens::To([&rt] { return rt.sizeDelta(); }, [&rt](glm::vec2 s) { rt.SetSizeDelta(s); },
                      end, duration, &rt);
}

}  // namespace engine
