#pragma once
// Scene: owns every GameObject, runs the component lifecycle, defers destruction to the end of
// the frame. SceneManager holds the one active scene and reloads it from a registered builder.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"

namespace engine {

class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    ~Scene();

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);

    // Runs the template's factory, places the root, then runs Awake and OnEnable of every
    // component of the new hierarchy (depth first, components in the order they were added).
    GameObject* Instantiate(const ObjectTemplate& objectTemplate, Transform* parent = nullptr);
    GameObject* Instantiate(const ObjectTemplate& objectTemplate, glm::vec3 position,
                            glm::quat rotation, Transform* parent = nullptr);
    // Runs `build` as one construction (the scene builder uses it): objects it creates wake,
    // in creation order, when it returns.
    void Construct(const std::function<void()>& build);

    // Deferred to the end of the frame; destroying twice is harmless. With a delay, the object
    // is destroyed at the end of the first frame whose game time reaches now + delay.
    void Destroy(GameObject* object, float delaySeconds = 0);
    void Destroy(Component* component);

    const std::vector<Transform*>& Roots() const { return roots_; }
    std::size_t ObjectCount() const { return objects_.size(); }
    // Components the Update step calls: only those that override Update are scheduled, and of
    // those the ones started, switched on and not stepped out with SetUpdating.
    std::size_t ScheduledUpdateCount() const;
    // First active (or any, with includeInactive) object with this name, depth first.
    GameObject* Find(std::string_view name, bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Transform* root : roots_) {
            if (!includeInactive && !root->gameObject().ActiveInHierarchy()) continue;
            if (T* t = root->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    // Frame steps, called by FrameLoop in its fixed order.
    void RunStart();
    void RunUpdate();
    void RunLateUpdate();
    void RunEndOfFrame();
    // Destroys every object now, DontDestroyOnLoad ones too unless keepPersistent.
    void Clear(bool keepPersistent);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    void FinishConstruction();
    struct Delayed {
        Ref<GameObject> object;
        double time;
    };

    void Wake(GameObject& object);
    // Recomputes ActiveInHierarchy below `object` and runs Awake / OnEnable / OnDisable.
    void PropagateActivity(GameObject& object, bool parentActive);
    void SetEnabledFromComponent(Component& component, bool enabled);
    void Register(Component& component);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void Unregister(Component& component);
    // OnEnable unless it has run (and OnDisable not since), marked first so that a handler
    // switching the component off again is seen; then its Start is queued.
    void RunOnEnable(Component& component);
    // OnDisable if OnEnable has run and OnDisable not since.
    void RunOnDisable(Component& component);
    // Start is due once the component is enabled in an active object (after its OnEnable):
    // only those wait in pendingStart_, so switched-off objects (pooled copies, inactive
    // arrangements) cost nothing per frame.
    void QueueStart(Component& component);
    // OnEnable has run (and OnDisable not since); the update lists' flags follow.
    void MarkEnabled(Component& component, bool enabled);
    // The update lists' flags say whether the frame calls the component: OnEnable run, started,
    // active and enabled (and, on the update list, not stepped out with SetUpdating). The frame
    // then reads only the components it calls, and of them no more than their call needs.
    // Called wherever one of those changes.
    void RefreshListFlags(Component& component);
    // Drops destroyed components from the update lists and renumbers their slots.
    void CompactUpdaters();
    // An object of a subtree being destroyed: none once a callback has destroyed it. Unlike a
    // Ref it still sees a hidden object (one kept aside for reuse), which goes with its parent.
    struct Walked {
        GameObject* object;
        std::shared_ptr<detail::Liveness> token;
        GameObject* Get() const { return token->alive ? object : nullptr; }
    };
    void CollectPreOrder(GameObject& object, std::vector<Walked>& out);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<std::uint8_t> updaterOn_;      // by update slot: Update is called
    std::vector<std::uint8_t> lateUpdaterOn_;  // by late-update slot: LateUpdate is called
    std::vector<Component*> pendingStart_;
    std::vector<Walked> destroyWalk_;  // DestroyNow's subtrees, nested ones stacked
    std::vector<Ref<GameObject>> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<Delayed> delayedDestroy_;
    std::vector<GameObject*> constructing_;
    // The children PropagateActivity walks, copied because callbacks may reparent them; one
    // stack for the whole recursion, so switching a pooled object on or off does not allocate.
    std::vector<Transform*> activityWalk_;
    int constructionDepth_ = 0;
    bool listsDirty_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void()>;
    static Scene& ActiveScene();
    static void RegisterScene(int index, Builder builder);
    // At the end of this frame: destroys every object not kept across loads, then rebuilds the
    // scene from its builder.
    static void LoadScene(int index);
    static bool LoadPending();
    // Builds scene `index` now (start-up).
    static void LoadSceneNow(int index);
    static int ActiveSceneIndex();
    // Called by the frame loop at the end of the frame.
    static void ApplyPendingLoad();
    static void Reset();
};

// Shorthands on the active scene.
inline GameObject* Instantiate(const ObjectTemplate& t, Transform* parent = nullptr) {
    return SceneManager::ActiveScene().Instantiate(t, parent);
}
inline GameObject* Instantiate(const ObjectTemplate& t, glm::vec3 position, glm::quat rotation,
                               Transform* parent = nullptr) {
    return SceneManager::ActiveScene().Instantiate(t, position, rotation, parent);
}
inline void Destroy(GameObject* object, float delaySeconds = 0) {
    SceneManager::ActiveScene().Destroy(object, delaySeconds);
}
inline void Destroy(Component* component) {
    SceneManager::ActiveScene().Destroy(component);
}

}  // namespace engine
