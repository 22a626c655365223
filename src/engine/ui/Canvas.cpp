#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRenderer.h"

namespace engine {

namespace {
std::vector<Canvas*>& Registry() {
    // Never destroyed: components may leave it during static destruction at exit.
    static auto* all = new std::vector<Canvas*>();
    return *all;
}
}  // namespace

const std::vector<Canvas*>& Canvas::All() {
    auto& all = Registry();
    // Insertion sort: stable, allocation-free, and the list is nearly always sorted already.
    for (std::size_t i = 1; i < all.size(); ++i)
        for (std::size_t j = i; j > 0 && all[j]->sortingOrder < all[j - 1]->sortingOrder; --j)
            std::swap(all[j], all[j - 1]);
    return all;
}

void Canvas::Awake() {
    rectTransform();
    detail::UiRenderer::Install();
    detail::InstallEventSystem();
}

void Canvas::OnEnable() {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
}

RectTransform& Canvas::rectTransform() const {
    // Also usable while a template is being built, before Awake.
    if (!rect_) rect_ = GetComponent<RectTransform>();
    if (!rect_) rect_ = &gameObject().AddComponent<RectTransform>();
    return *rect_;
}

float Canvas::scaleFactor() const {
    return renderMode == RenderMode::ScreenSpace ? scale_ : 1;
}

const Canvas* Canvas::ParentCanvas() const {
    const Transform* parent = transform().Parent();
    return parent ? parent->gameObject().GetComponentInParent<Canvas>() : nullptr;
}

void Canvas::UpdateLayout(int screenWidth, int screenHeight) {
    rectTransform();
    if (const Canvas* parent = ParentCanvas()) {
        // A nested canvas only groups its subtree for draw order; its place and scale come
        // from the canvas it sits in, like any element.
        renderMode = parent->renderMode;
        scale_ = parent->scaleFactor();
        rect_->rootSize_ = glm::vec2(-1);
    } else if (renderMode == RenderMode::ScreenSpace) {
        const float w = static_cast<float>(std::max(screenWidth, 1));
        const float h = static_cast<float>(std::max(screenHeight, 1));
        // Blend width and height matching in log space, so 0.5 treats a screen twice as wide
        // and half as tall as the reference like the reference itself.
        const float logW = std::log2(w / referenceResolution.x);
        const float logH = std::log2(h / referenceResolution.y);
        scale_ = expand
                     ? std::exp2(std::min(logW, logH))
                     : std::exp2(logW + (logH - logW) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
        rect_->rootSize_ = glm::vec2(w, h) / scale_;
        // Written only on change, so a steady screen keeps the UI's world matrices cached.
        Transform& t = transform();
        const glm::vec3 scale{scale_, scale_, 1};
        const glm::vec3 position{rect_->pivot() * glm::vec2(w, h), 0};
        if (t.LocalScale() != scale) t.SetLocalScale(scale);
        if (t.LocalRotation() != glm::quat(1, 0, 0, 0)) t.SetLocalRotation(glm::quat(1, 0, 0, 0));
        if (t.LocalPosition() != position) t.SetLocalPosition(position);
    } else {
        scale_ = 1;
        rect_->rootSize_ = glm::vec2(-1);
    }
    rect_->RefreshChildren();
}

}  // namespace engine
