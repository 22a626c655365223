/*
 * Keeps each object's local placement and works out the world placement on demand. World setters
 * convert to local values, and a changed value reaches MarkDirty, which tells observers and marks
 * the subtree; LocalToWorld later rebuilds a dirty matrix from its parent's. Parent links and
 * child lists form the tree, with the scene's root list serving transforms that have no parent.
 * SetParent rewires that tree and then has the scene update activity, which can run callbacks.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

void Transform::MarkDirty() {
    ++changeCount_;
    if (dirty_) return;  // a dirty node's descendants are dirty already
    dirty_ = true;
    ++version_;
    for (TransformObserver* o = observers_; o; o = o->nextObserver_) o->OnTransformChanged();
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::Unlist() {
    auto& list = parent_ ? parent_->children_ : owner_.scene().roots_;
    const auto at = std::find(list.rbegin(), list.rend(), this);
    BF_ASSERT(at != list.rend(), "a transform is listed under its parent");
    // A reverse iterator's base is one past its element: for a, b, c with b found, at.base() is c
    // and next(at).base() is b.
    list.erase(std::next(at).base());
}

// The link is stored in the observer, so an observer can be on only one transform's list at a
// time.
void Transform::AddObserver(TransformObserver& observer) {
    observer.nextObserver_ = observers_;
    observers_ = &observer;
}

void Transform::RemoveObserver(TransformObserver& observer) {
    // link is the address of the pointer to change, so the head needs no special case.
    for (TransformObserver** link = &observers_; *link; link = &(*link)->nextObserver_)
        if (*link == &observer) {
            *link = observer.nextObserver_;
            observer.nextObserver_ = nullptr;
            return;
        }
}

// Writing the value a transform already has changes nothing: no walk down its children, and the
// systems caching world placements are not told (an animated pose rewrites its still parts each
// frame). A transform still dirty from an earlier write has had its children marked and its
// observers told since its world placement was last read, so MarkDirty stops at it.
void Transform::SetLocalPosition(glm::vec3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(glm::quat r) {
    r = glm::normalize(r);
    if (r == localRotation_) return;
    localRotation_ = r;
    MarkDirty();
}
void Transform::SetLocalScale(glm::vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    MarkDirty();
}
void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    SetLocalRotation(glm::quat(glm::radians(degrees)));
}
glm::vec3 Transform::LocalEulerAngles() const {
    return glm::degrees(glm::eulerAngles(localRotation_));
}

const glm::mat4& Transform::LocalToWorld() const {
    if (dirty_) {
        // translate x rotate x scale, composed directly (the same values as the products).
        const glm::mat3 r = glm::mat3_cast(localRotation_);
        glm::mat4 local(glm::vec4(r[0] * localScale_.x, 0), glm::vec4(r[1] * localScale_.y, 0),
                        glm::vec4(r[2] * localScale_.z, 0), glm::vec4(localPosition_, 1));
        // Reading a child cleans its ancestors first, so a clean transform never sits under a
        // dirty one. MarkDirty's early return depends on that.
        localToWorld_ = parent_ ? parent_->LocalToWorld() * local : local;
        dirty_ = false;
    }
    return localToWorld_;
}

glm::mat4 Transform::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

glm::vec3 Transform::Position() const {
    return glm::vec3(LocalToWorld()[3]);
}

glm::quat Transform::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

glm::vec3 Transform::LossyScale() const {
    // Multiplies per axis and ignores rotation, so a rotated child of an unevenly scaled parent
    // gets an approximation.
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(glm::vec3 p) {
    // Under an unrotated parent at x = 10 with scale 2, world x = 14 becomes local x = 2.
    SetLocalPosition(parent_ ? glm::vec3(parent_->WorldToLocal() * glm::vec4(p, 1)) : p);
}

void Transform::SetRotation(glm::quat r) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * r : r);
}

void Transform::SetPositionAndRotation(glm::vec3 p, glm::quat r) {
    SetPosition(p);
    SetRotation(r);
}

glm::vec3 Transform::Forward() const {
    return Rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
    const glm::vec3 dir = target - Position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    const glm::vec3 f = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // Looking almost along up leaves no usable sideways axis; with up at +y and a target straight
    // above, +z takes its place.
    if (std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f) up = {0, 0, 1};
    // quatLookAtLH builds a rotation whose +z points along f (our forward).
    SetRotation(glm::quatLookAtLH(f, up));
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1));
}
glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1));
}
glm::vec3 Transform::TransformDirection(glm::vec3 local) const {
    return Rotation() * local;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform, so it counts as its own child; SetParent's assert thereby also
    // refuses a transform as its own parent.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    BF_ASSERT(!parent || !parent->IsChildOf(*this), "a transform cannot be parented under itself");
    // Read before relinking, while the old parent still defines the world placement.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();

    Unlist();
    parent_ = parent;
    (parent_ ? parent_->children_ : owner_.scene().roots_).push_back(this);

    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = parent_ ? glm::inverse(parent_->Rotation()) * worldRot : worldRot;
        glm::vec3 ps = parent_ ? parent_->LossyScale() : glm::vec3(1);
        // An axis the parent flattens to zero is divided by 1 instead. Otherwise world scale 6
        // under parent scale 2 gives local 3.
        for (int i = 0; i < 3; ++i)
            if (std::abs(ps[i]) < 1e-6f) ps[i] = 1;
        localScale_ = worldScale / ps;
    }
    // MarkDirty returns early on a dirty transform, so the flag must be down for observers and
    // children to hear of the move.
    dirty_ = false;
    MarkDirty();
    // Comes last because callbacks may run here and should find the new link and placement in
    // place.
    owner_.scene().PropagateActivity(owner_, parent_ ? parent_->owner_.ActiveInHierarchy() : true);
}

int Transform::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : owner_.scene().roots_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : owner_.scene().roots_;
    Unlist();
    // Clamped after Unlist, so the size no longer counts this transform: among 4 siblings the
    // highest index is 3, and 99 becomes 3.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    auto& list = parent_ ? parent_->children_ : owner_.scene().roots_;
    SetSiblingIndex(static_cast<int>(list.size()));
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    // Takes one name per turn: "a/b" finds child a, then b below it. An empty path returns this
    // transform. Only the first child with a matching name is followed, even if a later namesake
    // holds the rest of the path.
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->owner_.Name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

}  // namespace engine
