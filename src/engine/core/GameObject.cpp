/*
 * Creates objects in the active scene, sends activity changes down the tree and wires in new
 * components. Attach fills in a component's owner and flags before calling Awake, so Awake can
 * already use them. On an object still under construction, Attach only stores the component.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return SceneManager::ActiveScene().CreateObject(std::move(name), parent);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const Transform* parent = transform_.Parent();
    // A root has no parent to hold it inactive, so it counts as having an active one.
    scene_->PropagateActivity(*this, parent ? parent->gameObject().ActiveInHierarchy() : true);
}

void GameObject::Attach(std::unique_ptr<Component> component, bool updates, bool lateUpdates) {
    Component& c = *component;
    c.owner_ = this;
    c.activeAndEnabled_ = c.enabled_ && activeInHierarchy_;
    c.wantsUpdate_ = updates;
    c.wantsLateUpdate_ = lateUpdates;
    components_.push_back(std::move(component));
    ComponentsChanged();
    if (!constructed_) return;  // woken when its construction ends
    scene_->Register(c);
    if (activeInHierarchy_) {
        c.awoken_ = true;
        c.Awake();
        // Checked again because Awake may have disabled or destroyed the component or deactivated
        // its object.
        if (c.enabled_ && !c.destroying_ && activeInHierarchy_) scene_->RunOnEnable(c);
    }
}

void GameObject::SetHiddenBelow(bool hidden) {
    SetHidden(hidden);
    for (auto& c : components_) c->SetHidden(hidden);
    for (Transform* child : transform_.Children()) child->gameObject().SetHiddenBelow(hidden);
}

}  // namespace engine
