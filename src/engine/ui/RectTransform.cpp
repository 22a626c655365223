/*
 * Computes UI rectangles from anchors, pivot and size delta, and keeps them in step with the
 * object's Transform. Sizes are worked out on demand by walking up the parents, while positions
 * are stored twice, as anchoredPosition_ and as the Transform's local position. SyncFromTransform
 * carries outside moves into the former, Apply writes the latter, and lastLocal_ tells the two
 * directions apart. Changes then run down to the child elements. The hit test at the end uses the
 * same rectangles.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = transform().Parent();
    return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

glm::vec2 RectTransform::ParentSize() const {
    const RectTransform* parent = ParentRect();
    return parent ? parent->rect().Size() : glm::vec2(0);
}

// An element with anchors 0 to 1 and size delta -20 in a parent 200 wide is 180 wide; with pivot
// 0.5 its x starts at -90. A root has no anchors to resolve, so it takes rootSize_, or sizeDelta_
// while rootSize_.x is still negative.
Rect RectTransform::rect() const {
    glm::vec2 size;
    if (ParentRect())
        size = (anchorMax_ - anchorMin_) * ParentSize() + sizeDelta_;
    else
        size = rootSize_.x >= 0 ? rootSize_ : sizeDelta_;
    const glm::vec2 min = -pivot_ * size;
    return {min.x, min.y, size.x, size.y};
}

// The pivot picks a point between the two anchors: in a parent spanning -100 to 100, anchors 0 and
// 1 with pivot 0.25 give -50. At a root it is zero.
glm::vec2 RectTransform::ReferencePoint() const {
    const RectTransform* parent = ParentRect();
    if (!parent) return glm::vec2(0);
    const Rect pr = parent->rect();
    const glm::vec2 lo = pr.Min() + anchorMin_ * pr.Size();
    const glm::vec2 hi = pr.Min() + anchorMax_ * pr.Size();
    return lo + (hi - lo) * pivot_;
}

// Must run before an anchor or pivot changes, because the offset is measured from the current
// reference point. An unchanged local position leaves anchoredPosition_ alone, which is how a
// parent's resize moves the element without altering its offset.
void RectTransform::SyncFromTransform() const {
    if (!ParentRect()) return;
    const glm::vec3 local = transform().LocalPosition();
    if (local == lastLocal_) return;
    anchoredPosition_ = glm::vec2(local) - ReferencePoint();
    lastLocal_ = local;
}

void RectTransform::Apply() {
    if (!ParentRect()) return;
    glm::vec3 local = transform().LocalPosition();
    const glm::vec2 p = ReferencePoint() + anchoredPosition_;
    local.x = p.x;
    local.y = p.y;
    if (local != transform().LocalPosition()) transform().SetLocalPosition(local);
    // Recorded so that this write is not taken for an outside move by the next sync.
    lastLocal_ = local;
}

void RectTransform::RefreshChildren() {
    for (Transform* child : transform().Children())
        if (auto* rt = child->gameObject().GetComponent<RectTransform>()) rt->Refresh();
}

void RectTransform::Refresh() {
    // Syncing comes first; Apply would otherwise overwrite a move made through the Transform.
    SyncFromTransform();
    Apply();
    // Children come last since their reference points depend on this rectangle.
    RefreshChildren();
}

void RectTransform::Awake() {
    Refresh();
}

glm::vec2 RectTransform::anchoredPosition() const {
    SyncFromTransform();
    return anchoredPosition_;
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    SyncFromTransform();
    anchorMin_ = v;
    Refresh();
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    SyncFromTransform();
    anchorMax_ = v;
    Refresh();
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    SyncFromTransform();
    anchorMin_ = min;
    anchorMax_ = max;
    Refresh();
}
void RectTransform::SetPivot(glm::vec2 v) {
    SyncFromTransform();
    pivot_ = v;
    Refresh();
}
void RectTransform::SetSizeDelta(glm::vec2 v) {
    SyncFromTransform();
    sizeDelta_ = v;
    Refresh();
}
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    SyncFromTransform();
    anchoredPosition_ = v;
    Refresh();
}

// No sync is needed here, as every value it could update is replaced.
void RectTransform::Place(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    anchorMin_ = anchorMax_ = anchor;
    pivot_ = pivot;
    sizeDelta_ = size;
    anchoredPosition_ = position;
    Apply();
    RefreshChildren();
}

void RectTransform::Stretch(float inset) {
    anchorMin_ = glm::vec2(0);
    anchorMax_ = glm::vec2(1);
    pivot_ = glm::vec2(0.5f);
    // With the anchors spanning the parent, an inset of 10 gives a size delta of -20, which the
    // centred pivot splits into 10 per side.
    sizeDelta_ = glm::vec2(-2 * inset);
    anchoredPosition_ = glm::vec2(0);
    Apply();
    RefreshChildren();
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x + r.width, r.y, 0}),
            t.TransformPoint({r.x + r.width, r.y + r.height, 0}),
            t.TransformPoint({r.x, r.y + r.height, 0})};
}

Rect RectTransform::GetWorldRect() const {
    const auto c = GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

glm::vec3 RectTransform::NormalizedToWorld(glm::vec2 n) const {
    const Rect r = rect();
    return transform().TransformPoint({r.x + n.x * r.width, r.y + n.y * r.height, 0});
}

bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint,
                                  const Camera* camera) {
    const Canvas* canvas = rect.GetComponentInParent<Canvas>();
    glm::vec3 local;
    if (canvas && canvas->renderMode() == Canvas::RenderMode::WorldSpace) {
        if (!camera) camera = Camera::Main();
        if (!camera) return false;
        // Intersect the camera ray with the element's plane.
        const Ray ray = camera->ScreenPointToRay(screenPoint);
        const Transform& ct = canvas->transform();
        const glm::vec3 normal = ct.Forward();
        const float denom = glm::dot(normal, ray.direction);
        // The ray runs almost parallel to the canvas plane, so dividing by denom would give a
        // meaningless distance.
        if (std::abs(denom) < 1e-6f) return false;
        const float t = glm::dot(ct.Position() - ray.origin, normal) / denom;
        // The plane lies behind the ray's origin.
        if (t < 0) return false;
        // World-space canvases draw their local y flipped (see Canvas.h): undo that before
        // going into the element's space.
        const glm::vec3 inCanvas = ct.InverseTransformPoint(ray.GetPoint(t));
        local = rect.transform().InverseTransformPoint(
            ct.TransformPoint({inCanvas.x, -inCanvas.y, inCanvas.z}));
    } else {
        local = rect.transform().InverseTransformPoint({screenPoint, 0});
    }
    return rect.rect().Contains(glm::vec2(local));
}

}  // namespace engine
