#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRenderer.h"

namespace engine {

namespace {
// The enabled canvases, and the screen-space ones of them picked out in the same order. The list
// is sorted, and the screen ones picked out again, only after a canvas came in out of order or
// changed its order or render mode: every frame lays out the screen canvases, and a fight's
// health bars are hundreds of world-space canvases that a walk over all of them would read from
// memory one by one to find nothing to do.
struct Registry {
    std::vector<Canvas*> all;
    std::vector<Canvas*> screen;
    bool allUnsorted = false;
    bool screenStale = false;
};
Registry& TheRegistry() {
    // Never destroyed: components may leave it during static destruction at exit.
    static auto* registry = new Registry();
    return *registry;
}
}  // namespace

const std::vector<Canvas*>& Canvas::All() {
    Registry& r = TheRegistry();
    if (!r.allUnsorted) return r.all;
    // Insertion sort: stable, allocation-free, and the list is nearly sorted already.
    auto& all = r.all;
    for (std::size_t i = 1; i < all.size(); ++i)
        for (std::size_t j = i; j > 0 && all[j]->sortingOrder_ < all[j - 1]->sortingOrder_; --j)
            std::swap(all[j], all[j - 1]);
    r.allUnsorted = false;
    r.screenStale = true;
    return all;
}

const std::vector<Canvas*>& Canvas::ScreenSpaceAll() {
    const std::vector<Canvas*>& all = All();
    Registry& r = TheRegistry();
    if (r.screenStale) {
        r.screen.clear();
        for (Canvas* c : all)
            if (c->renderMode_ == RenderMode::ScreenSpace) r.screen.push_back(c);
        r.screenStale = false;
    }
    return r.screen;
}

void Canvas::SetRenderMode(RenderMode mode) {
    if (mode == renderMode_) return;
    renderMode_ = mode;
    if (!listed_) return;
    Registry& r = TheRegistry();
    if (mode == RenderMode::ScreenSpace)
        r.screenStale = true;
    else
        std::erase(r.screen, this);
}

void Canvas::SetSortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    if (listed_) TheRegistry().allUnsorted = true;
}

void Canvas::Awake() {
    rectTransform();
    detail::UiRenderer::Install();
    detail::InstallEventSystem();
}

void Canvas::OnEnable() {
    if (listed_) return;
    listed_ = true;
    Registry& r = TheRegistry();
    r.all.push_back(this);
    const std::size_t n = r.all.size();
    if (n > 1 && r.all[n - 2]->sortingOrder_ > sortingOrder_)
        r.allUnsorted = true;  // the screen ones are picked out again after the sort
    else if (renderMode_ == RenderMode::ScreenSpace)
        r.screen.push_back(this);
}

void Canvas::OnDisable() {
    if (!listed_) return;
    listed_ = false;
    Registry& r = TheRegistry();
    std::erase(r.all, this);
    if (renderMode_ == RenderMode::ScreenSpace) std::erase(r.screen, this);
}

RectTransform& Canvas::rectTransform() const {
    // Also usable while a template is being built, before Awake.
    if (!rect_) rect_ = GetComponent<RectTransform>();
    if (!rect_) rect_ = &gameObject().AddComponent<RectTransform>();
    return *rect_;
}

float Canvas::scaleFactor() const {
    return renderMode_ == RenderMode::ScreenSpace ? scale_ : 1;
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
        SetRenderMode(parent->renderMode_);
        scale_ = parent->scaleFactor();
        rect_->rootSize_ = glm::vec2(-1);
    } else if (renderMode_ == RenderMode::ScreenSpace) {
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
