#pragma once
// GameObject: a named node of the scene with a tag, a layer, an active flag, a Transform and
// components. Created through GameObject::Create (into the active scene) or by templates.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
public:
    // A new object in the active scene. Created inside a template factory or scene builder, its
    // components wake when the construction ends; otherwise AddComponent wakes them at once.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) {
        if (layer_ != layer) ++layerChanges_;
        layer_ = layer;
    }
    // Change detection for systems that cache what they read of objects (physics): grows with
    // every layer change of any object / every component added to or removed from this one /
    // from any object (while that one stands still, no object's version can have moved, and a
    // cache need not read its object to know it is good).
    static std::uint64_t LayerChangeCount() { return layerChanges_; }
    std::uint32_t ComponentsVersion() const { return componentsVersion_; }
    static std::uint64_t ComponentChangeCount() { return componentChanges_; }

    // SetHidden on this object, its components and everything below it.
    void SetHiddenBelow(bool hidden);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    // Keeps this root object (and its children) when the scene is reloaded.
    void SetDontDestroyOnLoad() { dontDestroyOnLoad_ = true; }
    bool DontDestroyOnLoad() const { return dontDestroyOnLoad_; }
    bool IsBeingDestroyed() const { return destroying_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // Searches this object, then its descendants depth first. Inactive objects are skipped
    // unless includeInactive; this object itself is always searched.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // Searches this object, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Scene;
    friend class Transform;
    GameObject(Scene& scene, std::string name);
    void Attach(std::unique_ptr<Component> component, bool updates, bool lateUpdates);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dontDestroyOnLoad_ = false;
    bool destroying_ = false;
    bool constructed_ = true;
    std::uint32_t sceneIndex_ = 0;
    std::uint32_t componentsVersion_ = 0;
    static inline std::uint64_t layerChanges_ = 0;
    static inline std::uint64_t componentChanges_ = 0;
    void ComponentsChanged() {
        ++componentsVersion_;
        ++componentChanges_;
    }
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// What a cache of one object's components saw when it last looked. Changed reads the object only
// after some object's components changed anywhere, so a cache whose object is cold (the other
// side of a contact, a target) answers without touching it in a frame where nothing changed.
class ComponentsStamp {
public:
    // Whether the object's components changed since the last call that said so (true the
    // first time).
    bool Changed(const GameObject& object) {
        const std::uint64_t changes = GameObject::ComponentChangeCount();
        if (changes_ == changes) return false;
        changes_ = changes;
        if (version_ == object.ComponentsVersion()) return false;
        version_ = object.ComponentsVersion();
        return true;
    }
    // Whether no object's components changed since the last look: nothing cached is stale.
    bool Current() const { return changes_ == GameObject::ComponentChangeCount(); }

private:
    std::uint32_t version_ = ~0u;
    std::uint64_t changes_ = ~0ull;
};

// Whether T overrides Component::Update: a class that does not names Component's member.
template <class T>
constexpr bool kOverridesUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
template <class T>
constexpr bool kOverridesLateUpdate =
    !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component), kOverridesUpdate<T>, kOverridesLateUpdate<T>);
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.Children()) {
        const GameObject& go = child->gameObject();
        if (!includeInactive && !go.ActiveInHierarchy()) continue;
        if (T* t = go.GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    GetComponents(out);
    for (Transform* child : transform_.Children()) {
        const GameObject& go = child->gameObject();
        if (!includeInactive && !go.ActiveInHierarchy()) continue;
        go.GetComponentsInChildren(out, includeInactive);
    }
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = &transform_; t; t = t->Parent()) {
        const GameObject& go = t->gameObject();
        if (!includeInactive && !go.ActiveInHierarchy() && t != &transform_) continue;
        if (T* found = go.GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return owner_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine
